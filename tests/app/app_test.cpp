/*
 * Checks the window options, the menus, the calls bound for the pages and quitting on a signal.
 * Platform names are passed in as strings, so the macOS cases run on any host. Tests that need a
 * shell hand a FakeShell to the code and then assert on the events, messages, debug lines and
 * quits it recorded.
 */
#include "app/app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "app/quit_signals.h"
#include "support/fake_shell.h"

namespace quorvane::app {
namespace {

TEST(Window, FramelessUnlessMacWithNativeTitleBar) {
  struct Case {
    const char* platform;
    const char* style;
    bool frameless;
  };
  // The last row pins two rules at once: "Darwin" still counts as the Mac, since any other
  // platform would be frameless, while the style "Windows" does not match "windows". An empty
  // style on the Mac keeps the frame.
  const Case cases[] = {
      {"linux", "darwin", true},    {"linux", "linux", true},    {"windows", "darwin", true},
      {"darwin", "windows", true},  {"darwin", "darwin", false}, {"darwin", "", false},
      {"Darwin", "Windows", false},
  };
  for (const Case& c : cases) {
    config::Conf conf;
    conf.appearance = config::Appearance{};
    conf.appearance->titleBarStyle = c.style;
    EXPECT_EQ(Frameless(conf, c.platform), c.frameless) << c.platform << " " << c.style;
  }
  // A configuration without an appearance section must behave like an empty style.
  EXPECT_FALSE(Frameless(config::Conf{}, "darwin"));
  auto o = MainWindowOptions(true);
  EXPECT_EQ(o.title, "quorvane");
  EXPECT_EQ(std::tie(o.width, o.height, o.minWidth, o.minHeight, o.maxWidth, o.maxHeight),
            std::make_tuple(1000, 650, 1000, 650, 0, 0));
  EXPECT_EQ(o.background.a, 1);
}

TEST(WindowOptions, BackgroundFollowsTheSavedTheme) {
  config::Conf settings;
  auto light = WindowBackground(settings);
  EXPECT_EQ(std::tie(light.r, light.g, light.b, light.a), std::make_tuple(0xff, 0xff, 0xff, 0xff));
  // The appearance section is optional, so it has to be created before a theme can be set; the
  // check above covers its absence.
  settings.appearance = config::Appearance{};
  settings.appearance->theme = "dark";
  auto dark = WindowBackground(settings);
  EXPECT_EQ(std::tie(dark.r, dark.g, dark.b, dark.a), std::make_tuple(0x1e, 0x1e, 0x1e, 0xff));
}

TEST(Menus, OnlyMacHasTheApplicationMenu) {
  EXPECT_TRUE(BuildMenus("linux").empty());
  EXPECT_TRUE(BuildMenus("windows").empty());
  // The upper-case name shows that the platform is matched without regard to case.
  auto menus = BuildMenus("DARWIN");
  // ASSERT rather than EXPECT, because the lines below index both menus and must not run on a
  // shorter list.
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0].label, "quorvane");
  EXPECT_EQ(menus[1].kind, MenuItem::Kind::EditRole);
  std::vector<std::string> labels;
  // Joining label and accelerator lets one comparison pin text, shortcut and order; an item with
  // neither, between the groups, appears as a bare "|".
  for (const auto& item : menus[0].items) labels.push_back(item.label + "|" + item.accelerator);
  EXPECT_EQ(labels, (std::vector<std::string>{"关于|", "检测更新|", "|", "偏好设置|CmdOrCtrl+,",
                                              "|", "退出|CmdOrCtrl+q"}));
}

TEST(Menus, ActionsReachTheShell) {
  testing::FakeShell shell;
  RunMenuAction("checkUpdate", shell, "1.1.4");
  RunMenuAction("openSetting", shell, "1.1.4");
  RunMenuAction("about", shell, "1.1.4");
  RunMenuAction("quit", shell, "1.1.4");
  // Four actions give only two events: "about" arrives as a message and "quit" as a quit count.
  ASSERT_EQ(shell.events.size(), 2u);
  EXPECT_EQ(shell.events[0].first, "checkUpdate");
  // The argument is one string holding JSON text, not a nested object, and its exact spacing is
  // compared.
  EXPECT_EQ(shell.events[0].second, bridge::Json::array({"{\"silence\": false}"}));
  EXPECT_EQ(shell.events[1].second, bridge::Json::array());
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].second.rfind("Version 1.1.4 (amd64)\n", 0), 0u);
  EXPECT_EQ(shell.quits, 1);
}

TEST(AppService, QuitsThroughTheShellAndAnswersDebugCalls) {
  testing::FakeShell shell;
  App app;
  // The shell is attached before any bound call, so that QuitApp is counted by the fake.
  app.SetShell(&shell);
  bridge::Registry registry;
  Bind(registry, app);
  EXPECT_TRUE(registry.Call("app", "App", "QuitApp", {}).ok);
  EXPECT_EQ(shell.quits, 1);
  auto path = registry.Call("app", "App", "DoDebug", {});
  EXPECT_NE(path.result.get<std::string>().find("app_test"), std::string::npos);
  // No Todo.md beside the sources: empty text and a debug line.
  EXPECT_EQ(registry.Call("app", "App", "Todo", {}).result, "");
  ASSERT_EQ(shell.debugLines.size(), 1u);
  // Only the prefix is compared, leaving the rest of the error text free.
  EXPECT_EQ(shell.debugLines[0].rfind("Error reading todo file: ", 0), 0u);
}

TEST(QuitSignals, ATerminationSignalCancelsLongWorkThenQuitsThroughTheShell) {
  testing::FakeShell shell;
  std::atomic<bool> cancelledFirst{false};
  // The callback records whether no quit had happened yet when it ran, which proves the order. The
  // flag is atomic because the callback may run on another thread.
  QuitOnSignals(shell, [&] { cancelledFirst = shell.quits == 0; });
  // The handling must already be installed here, since the default action of SIGTERM would end the
  // test process.
  std::raise(SIGTERM);
  // Waits up to 500 times 10 ms, about five seconds, and stops as soon as the quit is seen.
  for (int i = 0; i < 500 && shell.quits == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(shell.quits, 1);
  EXPECT_TRUE(cancelledFirst);
}

}  // namespace
}  // namespace quorvane::app
