#pragma once
// The platform boundary: the window that hosts the pages, the bridge transport, events
// to the pages, native dialogs and the few window and system operations the program
// needs. Services are handed only the roles of it that they use (below).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/json.h"
#include "bridge/port.h"
#include "bridge/registry.h"
#include "utils/result.h"

namespace quorvane::shell {

class Shell;

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// One entry of the application menu.
struct MenuItem {
  enum class Kind { Submenu, Action, Separator, EditRole };
  Kind kind = Kind::Action;
  std::string label;
  std::string accelerator;  // e.g. "CmdOrCtrl+," ; empty for none
  std::string action;       // handed to Hooks::onMenuAction when chosen
  std::vector<MenuItem> items;
};

struct WindowOptions {
  std::string title;
  int width = 0, height = 0;
  int minWidth = 0, minHeight = 0;
  int maxWidth = 0, maxHeight = 0;  // 0 means no maximum
  bool resizable = true;
  bool fullscreen = false;
  bool startHidden = false;
  bool hideOnClose = false;
  bool alwaysOnTop = false;
  bool frameless = false;
  Rgba background;
  // The identity desktops group the window by: the application id (the desktop entry's
  // name, and the app id on Wayland), the X11 window class (the entry's StartupWMClass)
  // and the icon, as PNG images of several sizes. Empty values keep the toolkit's.
  std::string applicationId;
  std::string windowClass;
  std::vector<std::string_view> icons;
  // The application menu. A shell shows it where its platform has an application menu
  // bar; the Linux window and the browser shell have none and leave it unused.
  std::vector<MenuItem> menu;
};

// Called by the shell: start-up once the shell exists, dom-ready once the page's
// document can receive events, shutdown when the application quits (before Run returns).
struct Hooks {
  std::function<void(Shell&)> startUp;
  std::function<void(Shell&)> onDomReady;
  std::function<void(Shell&)> onShutdown;
  // A menu entry of WindowOptions::menu was chosen; the argument is its action.
  std::function<void(Shell&, const std::string&)> onMenuAction;
};

struct FileFilter {
  std::string displayName;
  std::string pattern;  // e.g. "*.png;*.jpg"
};

struct DialogOptions {
  std::string title;
  std::string defaultDirectory;
  std::string defaultFilename;
  std::vector<FileFilter> filters;
  bool showHiddenFiles = false;
  bool canCreateDirectories = false;
  bool resolvesAliases = true;
};

// A dialog's outcome: the chosen path (empty when cancelled) or an error text.
using DialogResult = utils::Result<std::string>;

struct Environment {
  std::string buildType;  // "dev" for development builds, else "production"
  std::string platform;   // "linux", "darwin", "windows"
  std::string arch;       // "amd64", "arm64"
};

// Crosses the bridge as {"buildType","platform","arch"}.
void to_json(bridge::Json& j, const Environment& env);
void from_json(const bridge::Json& j, Environment& env);

// The roles of the running shell that services are handed, each on its own so that a
// service depends only on what it uses and a test can stand in a small recorder for it.

// Events emitted while no page listens wait for the next one that does, at most this many
// (the oldest go first).
inline constexpr std::size_t kMaxWaitingEvents = 256;

// Events to the pages.
class Emitter {
 public:
  virtual ~Emitter() = default;
  // Delivers an event to every page handler subscribed to the name. Any thread.
  virtual void Emit(const std::string& name, const bridge::Json& args) = 0;
};

// Native dialogs; callable from any thread, they block the caller until answered.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual DialogResult OpenDirectoryDialog(const DialogOptions& options) = 0;
  virtual DialogResult OpenFileDialog(const DialogOptions& options) = 0;
  virtual DialogResult SaveFileDialog(const DialogOptions& options) = 0;
  virtual void MessageDialog(const std::string& title, const std::string& message) = 0;
};

// The shell's debug log, where developer diagnostics of the services go.
class DebugLog {
 public:
  virtual ~DebugLog() = default;
  virtual void LogDebug(const std::string& line) = 0;
};

class Shell : public Emitter, public Dialogs, public DebugLog {
 public:
  ~Shell() override = default;

  // Opens the window (or starts serving), runs until the application quits and returns
  // an error text, empty when it ran. Calls from the page go to the bridge port, which
  // must outlive the shell; the shell hands it the document-ready hook. Calls may still
  // be running when Run returns: the port's owner awaits them.
  virtual std::string Run(const WindowOptions& options, const Hooks& hooks,
                          bridge::Port& bridge) = 0;

  // Emit, the dialogs and LogDebug come from the roles above.

  virtual void Quit() = 0;
  virtual Environment Env() const = 0;

  virtual void SetAlwaysOnTop(bool onTop) = 0;
  virtual void Minimise() = 0;
  virtual void ToggleMaximise() = 0;
  virtual void Show() = 0;
  virtual void StartDrag() = 0;
  virtual void OpenUrl(const std::string& url) = 0;
  virtual std::string ClipboardGetText() = 0;
  virtual bool ClipboardSetText(const std::string& text) = 0;
};

// The environment of this build on this machine.
Environment BuildEnvironment();

// Binds the runtime operations pages use ("runtime" package: Window, Clipboard, Browser,
// Environment) to the given shell.
void BindRuntime(bridge::Registry& registry, Shell& shell);

}  // namespace quorvane::shell

QUORVANE_BRIDGE_RECORD(quorvane::shell::Environment, "shell.Environment");
