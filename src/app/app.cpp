/*
 * Backs the page-callable application object and supplies the start-up code with the main window's
 * options, its background colour and the macOS menu. Bind publishes the object's methods, which
 * act through the shell and quit hook set on it beforehand. Menu entries carry action names that
 * RunMenuAction turns into shell calls or page events. Restarting starts a copy of the running
 * executable with this process's own arguments, then ends this process.
 */
#include "app/app.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "utils/cmd/cmd.h"
#include "utils/file/file.h"
#include "utils/runtimes/runtimes.h"

namespace quorvane::app {
namespace {

// The arguments this process was started with, program name included.
std::vector<std::string> ownArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::string current;
  // Each argument ends in a NUL byte, so pushing at every NUL keeps empty arguments too:
  // "a\0\0b\0" gives "a", "" and "b". An unreadable file gives an empty list.
  for (char c : all) {
    if (c == '\0') {
      args.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) args.push_back(current);
  return args;
}

// The window icon's PNGs, embedded by the build.
#define QV_WINDOW_ICON(size) \
  extern const char qv_window_icon_##size[], qv_window_icon_##size##_end[];
extern "C" {
QV_WINDOW_ICON(16)
QV_WINDOW_ICON(32)
QV_WINDOW_ICON(48)
QV_WINDOW_ICON(64)
QV_WINDOW_ICON(128)
QV_WINDOW_ICON(256)
}
#undef QV_WINDOW_ICON

std::vector<std::string_view> windowIcons() {
  const std::pair<const char*, const char*> icons[] = {
      {qv_window_icon_16, qv_window_icon_16_end},   {qv_window_icon_32, qv_window_icon_32_end},
      {qv_window_icon_48, qv_window_icon_48_end},   {qv_window_icon_64, qv_window_icon_64_end},
      {qv_window_icon_128, qv_window_icon_128_end}, {qv_window_icon_256, qv_window_icon_256_end}};
  std::vector<std::string_view> out;
  // The views point straight at the embedded bytes, and each length is the distance between the
  // two symbols, because PNG data can contain NUL bytes.
  for (const auto& [begin, end] : icons)
    out.emplace_back(begin, static_cast<std::size_t>(end - begin));
  return out;
}

const char* kRightsNotice = "Copyright © 2026 the quorvane developers. All rights reserved.";

}  // namespace

void App::QuitApp() {
  // The hook runs first, while the shell has not yet been asked to quit. Either one may be unset
  // and is then skipped.
  if (onQuit_) onQuit_();
  if (shell_) shell_->Quit();
}

void App::Restart() { (void)RestartSelf(); }

std::string App::DoDebug() const { return utils::runtimes::ExecutablePath(); }

std::string App::Todo() const {
  // __FILE__ is fixed at compile time, so the file is found only where the source tree still
  // exists at that path. From src/app, two levels up is the folder that holds src.
  const std::string folder = std::filesystem::path(__FILE__).parent_path().string();
  std::string error;
  std::string text = utils::file::ReadAll(folder + "/../../Todo.md", &error);
  if (!error.empty()) {
    if (shell_) shell_->LogDebug("Error reading todo file: " + error);
    return "";
  }
  return text;
}

void Bind(bridge::Registry& registry, App& app) {
  registry.Bind("app", "App", "QuitApp", &App::QuitApp, app);
  registry.Bind("app", "App", "Restart", &App::Restart, app);
  registry.Bind("app", "App", "DoDebug", &App::DoDebug, app);
  registry.Bind("app", "App", "Todo", &App::Todo, app);
}

std::string RestartSelf() {
  std::string path = utils::runtimes::ExecutablePath();
  if (path.empty()) return "cannot find the running executable";
  std::vector<std::string> args = ownArguments();
  if (args.empty()) args.push_back(path);
  // The resolved path replaces the original program name, which may have been relative or found
  // through PATH.
  args[0] = path;
  // The successor inherits standard input, output and error and nothing else: an
  // inherited listening socket or open connection would keep the old instance's ports
  // and bridge connections alive in the new one.
  utils::cmd::StartOptions options;
  options.closeInherited = true;
  const utils::Result<pid_t> started = utils::cmd::Start(path, args, options);
  // Past this point the successor is running. _exit skips static destructors and exit handlers and
  // does not flush stdio buffers.
  if (!started) return started.error();
  ::_exit(0);
}

bool Frameless(const config::Conf& settings, const std::string& platform) {
  std::string os = platform;
  // The lambda takes unsigned char because std::tolower is undefined for negative char values.
  std::transform(os.begin(), os.end(), os.begin(), [](unsigned char c) { return std::tolower(c); });
  const bool windowsStyle = settings.appearance && settings.appearance->titleBarStyle == "windows";
  return windowsStyle || os != "darwin";
}

shell::WindowOptions MainWindowOptions(bool frameless) {
  shell::WindowOptions o;
  o.title = "quorvane";
  o.width = 1000;
  o.height = 650;
  o.minWidth = 1000;
  o.minHeight = 650;
  o.maxWidth = 0;
  o.maxHeight = 0;
  o.resizable = true;
  o.fullscreen = false;
  o.startHidden = false;
  o.hideOnClose = false;
  o.alwaysOnTop = false;
  o.frameless = frameless;
  o.background = shell::Rgba{0, 0, 0, 1};
  o.applicationId = QUORVANE_APP_ID;
  o.windowClass = QUORVANE_WINDOW_CLASS;
  o.icons = windowIcons();
  return o;
}

shell::Rgba WindowBackground(const config::Conf& settings) {
  // Settings without an appearance section, or with any theme other than "dark", get the white
  // background.
  const bool dark = settings.appearance && settings.appearance->theme == "dark";
  return dark ? shell::Rgba{0x1e, 0x1e, 0x1e, 255} : shell::Rgba{0xff, 0xff, 0xff, 255};
}

std::vector<MenuItem> BuildMenus(const std::string& platform) {
  std::string os = platform;
  std::transform(os.begin(), os.end(), os.begin(), [](unsigned char c) { return std::tolower(c); });
  if (os != "darwin") return {};
  using K = MenuItem::Kind;
  // The fourth field of each entry is the action name, which must match a string compared in
  // RunMenuAction.
  MenuItem appMenu{K::Submenu, "quorvane", "", "", {}};
  appMenu.items = {
      MenuItem{K::Action, "关于", "", "about", {}},
      MenuItem{K::Action, "检测更新", "", "checkUpdate", {}},
      MenuItem{K::Separator, "", "", "", {}},
      MenuItem{K::Action, "偏好设置", "CmdOrCtrl+,", "openSetting", {}},
      MenuItem{K::Separator, "", "", "", {}},
      MenuItem{K::Action, "退出", "CmdOrCtrl+q", "quit", {}},
  };
  return {appMenu, MenuItem{K::EditRole, "", "", "", {}}};
}

void RunMenuAction(const std::string& action, shell::Shell& shell, const std::string& version) {
  // A name that matches no branch does nothing.
  if (action == "about") {
    shell.MessageDialog("quorvane",
                        "Version " + version + " (" + shell.Env().arch + ")\n" + kRightsNotice);
  } else if (action == "checkUpdate") {
    // The event's single argument is a string holding JSON text, not a JSON object, so the
    // receiver has to parse it.
    shell.Emit("checkUpdate", bridge::Json::array({"{\"silence\": false}"}));
  } else if (action == "openSetting") {
    shell.Emit("openSetting", bridge::Json::array());
  } else if (action == "quit") {
    shell.Quit();
  }
}

}  // namespace quorvane::app
