#pragma once
// A shell that records what the back end asks of it, for tests of the runtime bindings
// and of services handed the whole shell or several of its roles.
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "shell/shell.h"

namespace quorvane::testing {

class FakeShell : public shell::Shell {
 public:
  std::string Run(const shell::WindowOptions&, const shell::Hooks&, bridge::Port&) override {
    return "";
  }
  void Emit(const std::string& name, const bridge::Json& args) override {
    std::lock_guard lock(mu);
    events.emplace_back(name, args);
  }
  shell::DialogResult OpenDirectoryDialog(const shell::DialogOptions& o) override {
    return answer(o);
  }
  shell::DialogResult OpenFileDialog(const shell::DialogOptions& o) override { return answer(o); }
  shell::DialogResult SaveFileDialog(const shell::DialogOptions& o) override { return answer(o); }
  void MessageDialog(const std::string& title, const std::string& message) override {
    std::lock_guard lock(mu);
    messages.emplace_back(title, message);
  }
  void Quit() override { quits++; }
  shell::Environment Env() const override { return {"production", "linux", "amd64"}; }
  void LogDebug(const std::string& line) override {
    std::lock_guard lock(mu);
    debugLines.push_back(line);
  }
  void SetAlwaysOnTop(bool) override {}
  void Minimise() override {}
  void ToggleMaximise() override {}
  void Show() override {}
  void StartDrag() override {}
  void OpenUrl(const std::string&) override {}
  std::string ClipboardGetText() override { return clipboard; }
  bool ClipboardSetText(const std::string& text) override {
    clipboard = text;
    return true;
  }

  // What the next dialog answers, and the options it was last shown with.
  shell::DialogResult nextDialog = std::string();
  shell::DialogOptions lastDialog;
  int dialogs = 0;

  std::mutex mu;
  std::vector<std::pair<std::string, bridge::Json>> events;
  std::vector<std::pair<std::string, std::string>> messages;
  std::vector<std::string> debugLines;
  std::atomic<int> quits{0};
  std::string clipboard;

 private:
  shell::DialogResult answer(const shell::DialogOptions& o) {
    lastDialog = o;
    dialogs++;
    return nextDialog;
  }
};

}  // namespace quorvane::testing
