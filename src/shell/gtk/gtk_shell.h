#pragma once
// The desktop shell on Linux: a GTK 3 window hosting a WebKitGTK web view.
//
// The page bundle is served through the custom URI scheme "quorvane" (the page is
// quorvane://app/); every other navigation is refused, and web links are handed to the
// system browser. Pages call bound methods by posting JSON text to the script message
// handler "quorvane"; the bridge port runs each call and its reply is evaluated into the
// page on the GTK main thread as window.__quorvane.reply(...). Events go the same way as
// window.__quorvane.emit(name, args).
//
// Run must be called on the thread that owns GTK (normally the process's main thread), once
// per shell; all other operations may be called from any thread. Asset bytes returned by
// the lookup must stay valid for the life of the shell (the bundle is compiled into the
// executable); they are served without a copy.
//
// Hooks: startUp runs on Run's thread before the page loads; onDomReady on the bridge
// thread of the page's "runtime.Events.Ready" call, once per page load; onShutdown on a
// thread of its own once the window is hidden, while events and logging still work (dialogs
// and the clipboard answer empty by then). Closing the window and Quit end the run this way.
#include <functional>
#include <memory>
#include <string>

#include "shell/assets.h"
#include "shell/shell.h"

namespace quorvane::shell {

class GtkShell final : public Shell {
 public:
  // How a URL leaves the program for the system browser; the default launches the
  // desktop's handler for the URL.
  using UrlOpener = std::function<void(const std::string& url)>;

  GtkShell(AssetLookup assets, Environment env);
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  std::string Run(const WindowOptions& options, const Hooks& hooks, bridge::Port& bridge) override;

  void Emit(const std::string& name, const bridge::Json& args) override;

  DialogResult OpenDirectoryDialog(const DialogOptions& options) override;
  DialogResult OpenFileDialog(const DialogOptions& options) override;
  DialogResult SaveFileDialog(const DialogOptions& options) override;
  void MessageDialog(const std::string& title, const std::string& message) override;

  void Quit() override;
  Environment Env() const override;
  void LogDebug(const std::string& line) override;

  void SetAlwaysOnTop(bool onTop) override;
  void Minimise() override;
  void ToggleMaximise() override;
  void Show() override;
  void StartDrag() override;
  void OpenUrl(const std::string& url) override;
  std::string ClipboardGetText() override;
  bool ClipboardSetText(const std::string& text) override;

  // Replaces the way URLs reach the system browser (both OpenUrl and refused web links).
  // Call before Run.
  void SetUrlOpener(UrlOpener opener);

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

std::unique_ptr<Shell> NewGtkShell(AssetLookup assets, Environment env);

}  // namespace quorvane::shell
