/*
 * Runs the window's life cycle on the thread that calls Run, and hands window work from the other
 * calls to the shared core. Run builds the window, marks the core running and calls the start-up
 * hook; then it loads the page and turns the main loop until a quit, and ends with the shutdown
 * hook and teardown. The clipboard calls go through CallOnMain, so other threads may make them,
 * and they get an empty text or false when the window is not running.
 */
#include "shell/gtk/gtk_shell.h"

#include <exception>
#include <iostream>
#include <utility>

#include "shell/gtk/core.h"

namespace quorvane::shell {

using namespace gtk;

namespace gtk {

namespace {
// Keeps lines whole when several threads log at once.
std::mutex logMutex;
}  // namespace

void writeDebugLine(const std::string& line) {
  std::lock_guard lock(logMutex);
  std::cout << "DEB | " << line << std::endl;
}

// Runs a hook on a thread of the shell's own, where a failure has nowhere to go but the log.
void runHook(const std::function<void(Shell&)>& hook, Shell& shell, const char* name) {
  try {
    hook(shell);
  } catch (const std::exception& e) {
    writeDebugLine(std::string(name) + " hook failed: " + e.what());
  } catch (...) {
    writeDebugLine(std::string(name) + " hook failed");
  }
}

}  // namespace gtk

GtkShell::GtkShell(AssetLookup assets, Environment env)
    : core_(std::make_shared<Core>(std::move(assets), std::move(env))) {
  core_->owner = this;
}

GtkShell::~GtkShell() = default;

std::string GtkShell::Run(const WindowOptions& options, const Hooks& hooks, bridge::Port& bridge) {
  Core& core = *core_;
  {
    std::lock_guard lock(core.mutex);
    if (core.state != Core::State::Idle) return "the window has already run";
  }
  // The names desktops group the window by: the program name before the toolkit starts,
  // the class after (starting sets it from the program name).
  if (!options.applicationId.empty()) g_set_prgname(options.applicationId.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return "cannot open the display";
  if (!options.windowClass.empty()) gdk_set_program_class(options.windowClass.c_str());

  core.options = options;
  core.hooks = hooks;
  core.port = &bridge;
  bridge.SetReady([this] {
    if (core_->hooks.onDomReady) runHook(core_->hooks.onDomReady, *this, "document-ready");
  });
  // Set before the start-up hook, because CallOnMain compares against it: a hook that opens a
  // dialog on this thread must turn the loop itself, not wait for a posted task.
  core.mainThread = std::this_thread::get_id();
  core.BuildWindow();
  core.loop = g_main_loop_new(nullptr, FALSE);
  {
    std::lock_guard lock(core.mutex);
    // With quitBeforeRun set, the start-up hook still runs, but the page load and the main loop
    // are skipped.
    core.state = core.quitBeforeRun ? Core::State::Quitting : Core::State::Running;
  }
  // A failing start-up hook still closes the window properly before the failure goes on
  // to the caller.
  std::exception_ptr failure;
  try {
    if (hooks.startUp) hooks.startUp(*this);
  } catch (...) {
    failure = std::current_exception();
    core.RequestQuit();
  }

  // Read again because the hook may have quit. g_main_loop_run does not notice a g_main_loop_quit
  // made before it started, so entering it then could block for good.
  bool running;
  {
    std::lock_guard lock(core.mutex);
    running = core.state == Core::State::Running;
  }
  if (running) {
    core.LoadPage();
    if (!options.startHidden) gtk_widget_show_all(core.window);
    g_main_loop_run(core.loop);
  }

  if (core.window) gtk_widget_hide(core.window);
  core.RunShutdownHook();
  core.TearDown();
  if (failure) std::rethrow_exception(failure);
  return "";
}

void GtkShell::Quit() { core_->RequestQuit(); }

Environment GtkShell::Env() const { return core_->env; }

void GtkShell::LogDebug(const std::string& line) { writeDebugLine(line); }

void GtkShell::OpenUrl(const std::string& url) { core_->OpenExternal(url); }

std::string GtkShell::ClipboardGetText() {
  return core_->CallOnMain<std::string>(
      [](std::shared_ptr<Pending<std::string>> task) {
        // Returns at once; the text arrives later through the main loop. The callback takes a bare
        // pointer, so the shared task travels in a heap copy that the callback deletes. A
        // clipboard without text gives an empty string.
        gtk_clipboard_request_text(
            gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
            [](GtkClipboard*, const gchar* text, gpointer data) {
              auto* waiting = static_cast<std::shared_ptr<Pending<std::string>>*>(data);
              (*waiting)->Complete(text ? text : "");
              delete waiting;
            },
            new std::shared_ptr<Pending<std::string>>(std::move(task)));
      },
      std::string());
}

bool GtkShell::ClipboardSetText(const std::string& text) {
  return core_->CallOnMain<bool>(
      [text](std::shared_ptr<Pending<bool>> task) {
        gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.data(),
                               static_cast<gint>(text.size()));
        task->Complete(true);
      },
      false);
}

void GtkShell::SetUrlOpener(UrlOpener opener) { core_->urlOpener = std::move(opener); }

std::unique_ptr<Shell> NewGtkShell(AssetLookup assets, Environment env) {
  return std::make_unique<GtkShell>(std::move(assets), std::move(env));
}

}  // namespace quorvane::shell
