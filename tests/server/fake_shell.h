/*
 * Stands in for a real shell::Shell in tests. Emit appends to a list under a mutex and Events
 * hands back a copy, so a test can look at the list while other threads still emit. The remaining
 * overrides return at once with fixed values and keep nothing.
 */
#pragma once
// A shell that records the events emitted to it; everything else does nothing.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "shell/shell.h"

namespace quorvane::fakes {

class FakeShell : public shell::Shell {
 public:
  std::string Run(const shell::WindowOptions&, const shell::Hooks&,
                  const bridge::Registry&) override {
    // The hooks are ignored, so no start-up or shutdown code runs under this shell.
    return "";
  }
  void Emit(const std::string& name, const bridge::Json& args) override {
    std::lock_guard lock(mutex_);
    events_.emplace_back(name, args);
  }
  shell::DialogResult OpenDirectoryDialog(const shell::DialogOptions&) override { return {}; }
  shell::DialogResult OpenFileDialog(const shell::DialogOptions&) override { return {}; }
  shell::DialogResult SaveFileDialog(const shell::DialogOptions&) override { return {}; }
  void MessageDialog(const std::string&, const std::string&) override {}
  void Quit() override {}
  shell::Environment Env() const override { return {}; }
  void LogDebug(const std::string&) override {}
  void SetAlwaysOnTop(bool) override {}
  void Minimise() override {}
  void ToggleMaximise() override {}
  void Show() override {}
  void StartDrag() override {}
  void OpenUrl(const std::string&) override {}
  std::string ClipboardGetText() override { return ""; }
  // Claims success but drops the text: a later ClipboardGetText still returns "".
  bool ClipboardSetText(const std::string&) override { return true; }

  std::vector<std::pair<std::string, bridge::Json>> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  // Guards events_. It is not mutable, so Events cannot be const.
  std::mutex mutex_;
  std::vector<std::pair<std::string, bridge::Json>> events_;
};

}  // namespace quorvane::fakes
