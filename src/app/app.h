#pragma once
// The application object's bound service, the window options, the macOS application
// menu and restarting the running executable.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/registry.h"
#include "config/model.h"
#include "shell/shell.h"

namespace quorvane::app {

// Pages reach it as app/App. Holds the running shell, used only to quit it.
class App {
 public:
  void SetShell(shell::Shell* shell) { shell_ = shell; }
  // Runs when the page asks to quit, before the shell is asked (the entry bounds the
  // time the quit may take from there).
  void OnQuit(std::function<void()> hook) { onQuit_ = std::move(hook); }

  void QuitApp();
  // Restarts the program; a failure is dropped and the program keeps running.
  void Restart();
  // Path of the running executable.
  std::string DoDebug() const;
  // The developer's to-do file kept beside the sources, "" when it cannot be read.
  std::string Todo() const;

 private:
  shell::Shell* shell_ = nullptr;
  std::function<void()> onQuit_;
};

void Bind(bridge::Registry& registry, App& app);

// Starts the running executable again with the same arguments and environment and
// this process's standard streams, then ends this process at once with status 0.
// Returns an error text (and keeps running) when the successor cannot start.
std::string RestartSelf();

// Whether the window has no native frame: always except on macOS, where only the
// "windows" title-bar style asks for one.
bool Frameless(const config::Conf& settings, const std::string& platform);

// The window options of the main window.
shell::WindowOptions MainWindowOptions(bool frameless);

// The web view's background, painted before the page's first frame: the saved theme's
// content colour, so that a dark window does not flash light while the pages load.
shell::Rgba WindowBackground(const config::Conf& settings);

using MenuItem = shell::MenuItem;

// The application menu for the platform: the macOS menu for "darwin" (any letter
// case), nothing elsewhere.
std::vector<MenuItem> BuildMenus(const std::string& platform);

// Runs a menu action against the shell.
void RunMenuAction(const std::string& action, shell::Shell& shell, const std::string& version);

}  // namespace quorvane::app
