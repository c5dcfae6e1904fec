#pragma once
// The parts of the GTK shell and what they share: the core that the window, the bridge
// transport, the dialogs and the main-thread plumbing work on. Internal to the shell.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "shell/gtk/gtk_shell.h"

namespace quorvane::shell::gtk {

inline constexpr const char* kScheme = "quorvane";
inline constexpr const char* kPageUri = "quorvane://app/";
// Page calls are POST requests to this path of the scheme.
inline constexpr std::string_view kBridgePath = "_bridge/call";
// The page asks for events with requests to this path (one at a time).
inline constexpr std::string_view kEventsPath = "_bridge/events";
// Width of the band along the edges of a frameless window that resizes it.
inline constexpr int kResizeBorder = 5;

void writeDebugLine(const std::string& line);
// Runs a hook on a thread of the shell's own, where a failure has nowhere to go but the log.
void runHook(const std::function<void(Shell&)>& hook, Shell& shell, const char* name);
// Answers a scheme request with the bytes (the reference is taken over) and the content
// type, which also goes out as a header so that scripts reading the response see it.
// noStore adds "Cache-Control: no-store".
void finishRequest(WebKitURISchemeRequest* request, GBytes* bytes, const char* mime, bool noStore);

// A page call: a POST request to the call path.
void onBridgeRequest(WebKitURISchemeRequest* request, GtkShell::Core* core);

// A key pressed in the view (data: the core). Holds a paste key back until the text on the
// clipboard is offered as "text/plain", which is all of it a page's paste gets.
gboolean onKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data);
// A page asks for a permission: reading the clipboard is granted; anything else is left
// to the view.
gboolean onPermissionRequest(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data);

// A value produced on the main thread for a waiting caller. The first Complete wins; a
// later one (a dialog answered after the window closed) is ignored.
class PendingBase {
 public:
  virtual ~PendingBase() = default;
  virtual void Cancel() = 0;
  virtual bool Done() = 0;
};

template <typename T>
class Pending final : public PendingBase {
 public:
  explicit Pending(T fallback) : fallback_(std::move(fallback)) {}

  bool Complete(T value) {
    std::lock_guard lock(mutex_);
    if (value_) return false;
    value_ = std::move(value);
    ready_.notify_all();
    return true;
  }
  void Cancel() override { Complete(fallback_); }
  bool Done() override {
    std::lock_guard lock(mutex_);
    return value_.has_value();
  }
  T Wait() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return value_.has_value(); });
    return *value_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::optional<T> value_;
  T fallback_;
};

}  // namespace quorvane::shell::gtk

namespace quorvane::shell {

struct GtkShell::Core : std::enable_shared_from_this<Core> {
  template <typename T>
  using Pending = gtk::Pending<T>;
  using PendingBase = gtk::PendingBase;

  enum class State { Idle, Running, Quitting, Stopped };

  Core(AssetLookup a, Environment e) : assets(std::move(a)), env(std::move(e)) {}

  // Fixed before Run.
  AssetLookup assets;
  Environment env;
  UrlOpener urlOpener;
  Shell* owner = nullptr;
  Hooks hooks;
  bridge::Port* port = nullptr;
  WindowOptions options;
  std::thread::id mainThread;

  // Main thread only.
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  GMainLoop* loop = nullptr;
  // Events waiting for the page, and the page's request that waits for them.
  std::deque<std::string> events;
  WebKitURISchemeRequest* eventsRequest = nullptr;
  std::uint32_t lastPressTime = GDK_CURRENT_TIME;
  bool edgeCursorShown = false;
  bool relayingKey = false;  // a held-back key is going on to the view
  int crashReloads = 0;
  struct OpenDialog {
    GObject* object;
    gulong handler;
    bool native;
  };
  std::vector<OpenDialog> openDialogs;

  // Life cycle; guarded by mutex.
  std::mutex mutex;
  State state = State::Idle;
  bool quitBeforeRun = false;
  std::vector<std::shared_ptr<PendingBase>> pending;
  std::vector<std::function<void()>> tasks;
  guint drainSource = 0;  // the idle source that runs `tasks`, 0 when none is scheduled

  bool OnMainThread() const { return std::this_thread::get_id() == mainThread; }

  // Runs fn on the main thread later, while the window lives (running or shutting down).
  // Dropped otherwise. Tasks wait in a queue of our own, drained by one idle source, so
  // that their hand-over is ordered by our lock rather than by the toolkit's.
  void Post(std::function<void()> fn);

  void DrainTasks();

  // Starts work on the main thread and waits for the value it completes, possibly later
  // (a dialog's answer). Returns the fallback when the window is not running or closes
  // before the answer. A caller on the main thread keeps the loop turning while it waits.
  template <typename T>
  T CallOnMain(std::function<void(std::shared_ptr<Pending<T>>)> start, T fallback) {
    auto task = std::make_shared<Pending<T>>(fallback);
    {
      std::lock_guard lock(mutex);
      if (state != State::Running) return fallback;
      pending.push_back(task);
    }
    if (OnMainThread()) {
      start(task);
      while (!task->Done()) g_main_context_iteration(nullptr, TRUE);
    } else {
      auto self = shared_from_this();
      Post([self, task, start] {
        bool running;
        {
          std::lock_guard lock(self->mutex);
          running = self->state == State::Running;
        }
        if (running && !task->Done()) start(task);
      });
    }
    T value = task->Wait();
    std::lock_guard lock(mutex);
    std::erase(pending, task);
    return value;
  }

  // Marks the application as quitting: waiting callers get their fallbacks and the main
  // loop is told to stop. Any thread.
  void RequestQuit();

  // Works on the window from the main thread, if the window is still there by then.
  void OnWindow(std::function<void(GtkWindow*)> fn);

  void OpenExternal(const std::string& url);

  // ---- bridge ----

  // The page's call goes to the bridge; its reply comes back into the page.
  void StartCall(std::string text, WebKitURISchemeRequest* request);
  // The page's request for events: answered at once when events are queued, else held
  // until the next one is emitted.
  void WaitForEvents(WebKitURISchemeRequest* request);
  // An event for the page (its JSON text).
  void QueueEvent(std::string text);
  void DeliverEvents();
  // Answers a held request for events with an error: the window is closing.
  void DropEventsRequest();

  // Hands a key held back by onKeyPress on to the view, past onKeyPress.
  void RelayKey(GdkEvent* event);

  // ---- dialogs (main thread) ----

  void TrackDialog(GObject* object, gulong handler, bool native);

  // Forgets a dialog and closes it; from its response handler or at shutdown.
  void CloseDialog(GObject* object, bool disconnect);

  struct FileDialogContext {
    Core* core;
    std::shared_ptr<Pending<DialogResult>> task;
  };

  void StartFileDialog(GtkFileChooserAction action, const DialogOptions& options,
                       std::shared_ptr<Pending<DialogResult>> task);

  DialogResult FileDialog(GtkFileChooserAction action, const DialogOptions& options);

  void StartMessageDialog(const std::string& title, const std::string& message,
                          std::shared_ptr<Pending<bool>> task);

  // ---- window (main thread) ----

  void BuildWindow();
  // Loads the page document into the view.
  void LoadPage();
  void TearDown();
  void RunShutdownHook();
};

}  // namespace quorvane::shell
