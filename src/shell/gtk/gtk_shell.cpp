#include "shell/gtk/gtk_shell.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace quorvane::shell {

namespace {

constexpr const char* kScheme = "quorvane";
constexpr const char* kPageUri = "quorvane://app/";
constexpr const char* kHandlerName = "quorvane";
// Width of the band along the edges of a frameless window that resizes it.
constexpr int kResizeBorder = 5;

std::mutex logMutex;

void writeDebugLine(const std::string& line) {
  std::lock_guard lock(logMutex);
  std::cout << "DEB | " << line << std::endl;
}

// A script that passes JSON text to a page function: prefix + json + suffix. JSON may
// carry U+2028 and U+2029 raw inside strings; older script parsers end a line there, so
// they are escaped like any other control text. One pass, one buffer: replies can be
// megabytes.
std::string scriptCall(std::string_view prefix, std::string_view json, std::string_view suffix) {
  std::string out;
  out.reserve(prefix.size() + json.size() + suffix.size());
  out += prefix;
  std::size_t from = 0;
  for (std::size_t i = json.find('\xE2'); i != std::string_view::npos; i = json.find('\xE2', i + 1)) {
    if (i + 2 < json.size() && static_cast<unsigned char>(json[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(json[i + 2]) == 0xA8 || static_cast<unsigned char>(json[i + 2]) == 0xA9)) {
      out.append(json, from, i - from);
      out += static_cast<unsigned char>(json[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      from = i + 3;
      i += 2;
    }
  }
  out.append(json, from);
  out += suffix;
  return out;
}

std::string lowerScheme(const char* uri) {
  char* scheme = uri ? g_uri_parse_scheme(uri) : nullptr;
  std::string result = scheme ? scheme : "";
  g_free(scheme);
  for (char& c : result) c = static_cast<char>(g_ascii_tolower(c));
  return result;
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

bool isExternalScheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

void launchInSystemBrowser(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    writeDebugLine("cannot open " + url + ": " + (error ? error->message : "unknown error"));
  }
  g_clear_error(&error);
}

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

std::optional<std::string> checkDefaultDirectory(const std::string& directory) {
  if (directory.empty()) return std::nullopt;
  std::error_code ec;
  auto status = std::filesystem::status(directory, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
    return "default directory is not a folder: " + directory;
  }
  return std::nullopt;
}

std::vector<std::string> splitPatterns(const std::string& patterns) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string item = patterns.substr(start, end - start);
    const auto first = item.find_first_not_of(" \t");
    const auto last = item.find_last_not_of(" \t");
    if (first != std::string::npos) out.push_back(item.substr(first, last - first + 1));
    start = end + 1;
  }
  return out;
}

}  // namespace

struct GtkShell::Core : std::enable_shared_from_this<Core> {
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
  WebKitUserContentManager* content = nullptr;
  GMainLoop* loop = nullptr;
  std::uint32_t lastPressTime = GDK_CURRENT_TIME;
  bool edgeCursorShown = false;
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
  void Post(std::function<void()> fn) {
    std::lock_guard lock(mutex);
    if (state != State::Running && state != State::Quitting) return;
    tasks.push_back(std::move(fn));
    if (drainSource == 0) {
      drainSource = g_idle_add_full(
          G_PRIORITY_DEFAULT,
          [](gpointer data) -> gboolean {
            static_cast<Core*>(data)->DrainTasks();
            return G_SOURCE_REMOVE;
          },
          this, nullptr);
    }
  }

  void DrainTasks() {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(mutex);
      batch.swap(tasks);
      drainSource = 0;
    }
    for (auto& task : batch) task();
  }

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
  void RequestQuit() {
    std::vector<std::shared_ptr<PendingBase>> cancelled;
    {
      std::lock_guard lock(mutex);
      if (state == State::Idle) {
        quitBeforeRun = true;
        return;
      }
      if (state != State::Running) return;
      state = State::Quitting;
      cancelled.swap(pending);
    }
    for (auto& task : cancelled) task->Cancel();
    // Through the task queue rather than g_main_loop_quit directly, so that a quit asked
    // for just before the loop starts is not lost.
    Post([this] {
      if (loop) g_main_loop_quit(loop);
    });
    g_main_context_wakeup(nullptr);
  }

  void Evaluate(std::string script) {
    auto self = shared_from_this();
    Post([self, script = std::move(script)] {
      if (!self->view) return;
      webkit_web_view_evaluate_javascript(self->view, script.data(),
                                          static_cast<gssize>(script.size()), nullptr, nullptr,
                                          nullptr, nullptr, nullptr);
    });
  }

  // Works on the window from the main thread, if the window is still there by then.
  void OnWindow(std::function<void(GtkWindow*)> fn) {
    auto self = shared_from_this();
    Post([self, fn = std::move(fn)] {
      if (self->window) fn(GTK_WINDOW(self->window));
    });
  }

  void OpenExternal(const std::string& url) {
    if (!isExternalScheme(lowerScheme(url.c_str()))) {
      writeDebugLine("refused to open " + url);
      return;
    }
    if (urlOpener) {
      urlOpener(url);
      return;
    }
    Post([url] { launchInSystemBrowser(url); });
  }

  // ---- bridge ----

  // The page's call goes to the bridge; its reply comes back into the page.
  void StartCall(std::string text) {
    auto self = shared_from_this();
    port->Submit(std::move(text), [self](std::string reply) {
      self->Evaluate(scriptCall("window.__quorvane&&window.__quorvane.reply(", reply, ")"));
    });
  }

  // ---- dialogs (main thread) ----

  void TrackDialog(GObject* object, gulong handler, bool native) {
    openDialogs.push_back({object, handler, native});
  }

  // Forgets a dialog and closes it; from its response handler or at shutdown.
  void CloseDialog(GObject* object, bool disconnect) {
    for (auto it = openDialogs.begin(); it != openDialogs.end(); ++it) {
      if (it->object != object) continue;
      OpenDialog dialog = *it;
      openDialogs.erase(it);
      if (disconnect) g_signal_handler_disconnect(dialog.object, dialog.handler);
      if (dialog.native) {
        gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(dialog.object));
        g_object_unref(dialog.object);
      } else {
        gtk_widget_destroy(GTK_WIDGET(dialog.object));
      }
      return;
    }
  }

  struct FileDialogContext {
    Core* core;
    std::shared_ptr<Pending<DialogResult>> task;
  };

  void StartFileDialog(GtkFileChooserAction action, const DialogOptions& options,
                       std::shared_ptr<Pending<DialogResult>> task) {
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(options.title.empty() ? nullptr : options.title.c_str(),
                                    GTK_WINDOW(window), action, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_show_hidden(chooser, options.showHiddenFiles);
    if (action != GTK_FILE_CHOOSER_ACTION_OPEN) {
      gtk_file_chooser_set_create_folders(chooser, options.canCreateDirectories);
    }
    if (!options.defaultDirectory.empty() &&
        g_file_test(options.defaultDirectory.c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(chooser, options.defaultDirectory.c_str());
    }
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
      if (!options.defaultFilename.empty()) {
        gtk_file_chooser_set_current_name(chooser, options.defaultFilename.c_str());
      }
    }
    for (const FileFilter& filter : options.filters) {
      GtkFileFilter* gtkFilter = gtk_file_filter_new();
      const std::string& name = filter.displayName.empty() ? filter.pattern : filter.displayName;
      gtk_file_filter_set_name(gtkFilter, name.c_str());
      for (const std::string& pattern : splitPatterns(filter.pattern)) {
        gtk_file_filter_add_pattern(gtkFilter, pattern.c_str());
      }
      gtk_file_chooser_add_filter(chooser, gtkFilter);
    }
    auto* context = new FileDialogContext{this, std::move(task)};
    gulong handler = g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
          auto* ctx = static_cast<FileDialogContext*>(data);
          DialogResult result;
          if (response == GTK_RESPONSE_ACCEPT) {
            char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
            if (path) {
              result.path = path;
            } else {
              result.error = "the chosen file is not a local file";
            }
            g_free(path);
          }
          auto task = ctx->task;
          Core* core = ctx->core;
          task->Complete(std::move(result));
          core->CloseDialog(G_OBJECT(d), false);
        }),
        context, [](gpointer data, GClosure*) { delete static_cast<FileDialogContext*>(data); },
        GConnectFlags(0));
    TrackDialog(G_OBJECT(dialog), handler, true);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  }

  DialogResult FileDialog(GtkFileChooserAction action, const DialogOptions& options) {
    if (auto error = checkDefaultDirectory(options.defaultDirectory)) return {"", *error};
    return CallOnMain<DialogResult>(
        [this, action, options](std::shared_ptr<Pending<DialogResult>> task) {
          StartFileDialog(action, options, std::move(task));
        },
        DialogResult{});
  }

  void StartMessageDialog(const std::string& title, const std::string& message,
                          std::shared_ptr<Pending<bool>> task) {
    GtkWidget* dialog =
        gtk_message_dialog_new(GTK_WINDOW(window), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_INFO,
                               GTK_BUTTONS_OK, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    struct Context {
      Core* core;
      std::shared_ptr<Pending<bool>> task;
    };
    auto* context = new Context{this, std::move(task)};
    gulong handler = g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint, gpointer data) {
          auto* ctx = static_cast<Context*>(data);
          auto task = ctx->task;
          Core* core = ctx->core;
          task->Complete(true);
          core->CloseDialog(G_OBJECT(d), false);
        }),
        context, [](gpointer data, GClosure*) { delete static_cast<Context*>(data); },
        GConnectFlags(0));
    TrackDialog(G_OBJECT(dialog), handler, false);
    gtk_widget_show_all(dialog);
  }

  // ---- window (main thread) ----

  void BuildWindow();
  void TearDown();
  void RunShutdownHook();
};

namespace {

using Core = GtkShell::Core;

void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  char* text =
      jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
  static_cast<Core*>(data)->StartCall(text ? text : "");
  g_free(text);
}

void onSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
  auto* core = static_cast<Core*>(data);
  const char* rawPath = webkit_uri_scheme_request_get_path(request);
  char* decoded = rawPath ? g_uri_unescape_string(rawPath, nullptr) : nullptr;
  std::string path = decoded ? decoded : "";
  const bool valid = decoded != nullptr;
  g_free(decoded);
  path.erase(0, path.find_first_not_of('/'));
  if (path.empty()) path = "index.html";

  std::optional<Asset> asset;
  if (valid && core->assets) {
    try {
      asset = core->assets(path);
    } catch (...) {
      asset.reset();
    }
  }
  if (!asset) {
    static constexpr std::string_view kNotFound = "not found";
    GInputStream* stream =
        g_memory_input_stream_new_from_data(kNotFound.data(), kNotFound.size(), nullptr);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, kNotFound.size());
    webkit_uri_scheme_response_set_status(response, 404, "Not Found");
    webkit_uri_scheme_response_set_content_type(response, "text/plain");
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    return;
  }
  GBytes* bytes = g_bytes_new_static(asset->data.data(), asset->data.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(asset->data.size()));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  const std::string mime =
      asset->mimeType.empty() ? "application/octet-stream" : std::string(asset->mimeType);
  webkit_uri_scheme_response_set_content_type(response, mime.c_str());
  // Also as a header, so that scripts reading the response (fetch) see the type.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", mime.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string scheme = lowerScheme(uri);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && scheme == kScheme) return FALSE;
  // The window shows the bundle and nothing else; links to the web open in the browser.
  webkit_policy_decision_ignore(decision);
  if (uri && isExternalScheme(scheme)) static_cast<Core*>(data)->OpenExternal(uri);
  return TRUE;
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // A new document: its document-ready call runs the hook again.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Core*>(data)->port->PageLoaded();
}

gboolean onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                gpointer data) {
  auto* core = static_cast<Core*>(data);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return FALSE;
  // A page that takes its process down at every start would otherwise reload forever.
  if (++core->crashReloads > 3) {
    writeDebugLine("the web process ended unexpectedly again; not reloading");
    return FALSE;
  }
  writeDebugLine("the web process ended unexpectedly; reloading the page");
  webkit_web_view_load_uri(view, kPageUri);
  return TRUE;
}

// Keeps the editing entries of the web view's context menu and drops those that navigate,
// open windows or download, which make no sense for pages served from the bundle.
gboolean onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                       gpointer) {
  static constexpr WebKitContextMenuAction kDropped[] = {
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
      WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
      WEBKIT_CONTEXT_MENU_ACTION_STOP,
      WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
  };
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* node = items; node; node = node->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(node->data);
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    for (WebKitContextMenuAction dropped : kDropped) {
      if (action == dropped) {
        webkit_context_menu_remove(menu, item);
        break;
      }
    }
  }
  g_list_free(items);
  // Separators left at the ends or side by side.
  bool previousWasSeparator = true;
  items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* node = items; node; node = node->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(node->data);
    const bool separator = webkit_context_menu_item_is_separator(item);
    if (separator && (previousWasSeparator || !node->next)) {
      webkit_context_menu_remove(menu, item);
    } else {
      previousWasSeparator = separator;
    }
  }
  g_list_free(items);
  if (webkit_context_menu_get_n_items(menu) > 0) {
    auto* last = webkit_context_menu_last(menu);
    if (webkit_context_menu_item_is_separator(last)) webkit_context_menu_remove(menu, last);
  }
  return webkit_context_menu_get_n_items(menu) == 0;
}

// The edge of a frameless window under a point of the web view, if any.
std::optional<GdkWindowEdge> resizeEdge(Core* core, double x, double y) {
  if (!core->options.frameless || !core->options.resizable) return std::nullopt;
  GdkWindow* gdkWindow = gtk_widget_get_window(core->window);
  if (!gdkWindow ||
      (gdk_window_get_state(gdkWindow) &
       (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED))) {
    return std::nullopt;
  }
  const int width = gtk_widget_get_allocated_width(GTK_WIDGET(core->view));
  const int height = gtk_widget_get_allocated_height(GTK_WIDGET(core->view));
  const bool left = x < kResizeBorder, right = x >= width - kResizeBorder;
  const bool top = y < kResizeBorder, bottom = y >= height - kResizeBorder;
  if (top && left) return GDK_WINDOW_EDGE_NORTH_WEST;
  if (top && right) return GDK_WINDOW_EDGE_NORTH_EAST;
  if (bottom && left) return GDK_WINDOW_EDGE_SOUTH_WEST;
  if (bottom && right) return GDK_WINDOW_EDGE_SOUTH_EAST;
  if (top) return GDK_WINDOW_EDGE_NORTH;
  if (bottom) return GDK_WINDOW_EDGE_SOUTH;
  if (left) return GDK_WINDOW_EDGE_WEST;
  if (right) return GDK_WINDOW_EDGE_EAST;
  return std::nullopt;
}

const char* edgeCursorName(GdkWindowEdge edge) {
  switch (edge) {
    case GDK_WINDOW_EDGE_NORTH_WEST:
      return "nw-resize";
    case GDK_WINDOW_EDGE_NORTH_EAST:
      return "ne-resize";
    case GDK_WINDOW_EDGE_SOUTH_WEST:
      return "sw-resize";
    case GDK_WINDOW_EDGE_SOUTH_EAST:
      return "se-resize";
    case GDK_WINDOW_EDGE_NORTH:
      return "n-resize";
    case GDK_WINDOW_EDGE_SOUTH:
      return "s-resize";
    case GDK_WINDOW_EDGE_WEST:
      return "w-resize";
    default:
      return "e-resize";
  }
}

gboolean onButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* core = static_cast<Core*>(data);
  core->lastPressTime = event->time;
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  if (auto edge = resizeEdge(core, event->x, event->y)) {
    gtk_window_begin_resize_drag(GTK_WINDOW(core->window), *edge, static_cast<gint>(event->button),
                                 static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                                 event->time);
    return TRUE;
  }
  return FALSE;
}

gboolean onMotion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
  auto* core = static_cast<Core*>(data);
  if (!core->options.frameless || !core->options.resizable) return FALSE;
  // A drag that started in the page (a text selection) keeps its events up to the edge.
  constexpr auto kButtons = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK;
  if (event->state & kButtons) return FALSE;
  GdkWindow* gdkWindow = gtk_widget_get_window(widget);
  if (auto edge = resizeEdge(core, event->x, event->y)) {
    GdkCursor* cursor =
        gdk_cursor_new_from_name(gdk_window_get_display(gdkWindow), edgeCursorName(*edge));
    gdk_window_set_cursor(gdkWindow, cursor);
    if (cursor) g_object_unref(cursor);
    core->edgeCursorShown = true;
    return TRUE;  // the page would set its own cursor over ours
  }
  if (core->edgeCursorShown) {
    gdk_window_set_cursor(gdkWindow, nullptr);
    core->edgeCursorShown = false;
  }
  return FALSE;
}

gboolean onDelete(GtkWidget* widget, GdkEvent*, gpointer data) {
  auto* core = static_cast<Core*>(data);
  if (core->options.hideOnClose) {
    gtk_widget_hide(widget);
  } else {
    core->RequestQuit();
  }
  return TRUE;  // the window is destroyed by Run, after the shutdown hook
}

}  // namespace

void GtkShell::Core::BuildWindow() {
  WebKitWebContext* context = webkit_web_context_new();
  // Everything is served from memory; caching it again only costs memory.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context, kScheme, onSchemeRequest, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure and CORS-enabled, so that module scripts and module workers load from it.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

  content = webkit_user_content_manager_new();
  g_signal_connect(content, (std::string("script-message-received::") + kHandlerName).c_str(),
                   G_CALLBACK(onScriptMessage), this);
  webkit_user_content_manager_register_script_message_handler(content, kHandlerName);

  WebKitSettings* settings = webkit_settings_new();
  const bool dev = env.buildType == "dev";
  webkit_settings_set_enable_developer_extras(settings, dev);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, dev);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                   "user-content-manager", content, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(context);  // the view holds it

  GdkRGBA background{options.background.r / 255.0, options.background.g / 255.0,
                     options.background.b / 255.0, options.background.a / 255.0};
  webkit_web_view_set_background_color(view, &background);

  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), this);
  g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), this);
  g_signal_connect(view, "button-press-event", G_CALLBACK(onButtonPress), this);
  g_signal_connect(view, "motion-notify-event", G_CALLBACK(onMotion), this);

  window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* win = GTK_WINDOW(window);
  gtk_window_set_title(win, options.title.c_str());
  if (options.width > 0 && options.height > 0) {
    gtk_window_set_default_size(win, options.width, options.height);
  }
  GdkGeometry geometry{};
  int hints = 0;
  if (options.minWidth > 0 || options.minHeight > 0) {
    geometry.min_width = options.minWidth;
    geometry.min_height = options.minHeight;
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (options.maxWidth > 0 || options.maxHeight > 0) {
    geometry.max_width = options.maxWidth > 0 ? options.maxWidth : G_MAXSHORT;
    geometry.max_height = options.maxHeight > 0 ? options.maxHeight : G_MAXSHORT;
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints) gtk_window_set_geometry_hints(win, nullptr, &geometry, GdkWindowHints(hints));
  gtk_window_set_resizable(win, options.resizable);
  gtk_window_set_decorated(win, !options.frameless);
  gtk_window_set_keep_above(win, options.alwaysOnTop);
  if (options.fullscreen) gtk_window_fullscreen(win);
  gtk_window_set_position(win, GTK_WIN_POS_CENTER);
  g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), this);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
}

void GtkShell::Core::RunShutdownHook() {
  if (!hooks.onShutdown) return;
  // The hook may wait (for a last message to leave) and may still emit or log; the main
  // context keeps turning meanwhile so that such requests are served.
  std::atomic<bool> done{false};
  std::thread worker([this, &done] {
    runHook(hooks.onShutdown, *owner, "shutdown");
    done = true;
    g_main_context_wakeup(nullptr);
  });
  while (!done) g_main_context_iteration(nullptr, TRUE);
  worker.join();
}

void GtkShell::Core::TearDown() {
  std::vector<std::shared_ptr<PendingBase>> cancelled;
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex);
    state = State::Stopped;
    cancelled.swap(pending);
    // Tasks still queued belong to a window that is going away; the idle source holds a
    // bare pointer to this core, so it must not outlive the run.
    dropped.swap(tasks);
    if (drainSource != 0) g_source_remove(drainSource);
    drainSource = 0;
  }
  dropped.clear();
  for (auto& task : cancelled) task->Cancel();
  while (!openDialogs.empty()) CloseDialog(openDialogs.front().object, true);
  if (content) {
    webkit_user_content_manager_unregister_script_message_handler(content, kHandlerName);
    g_signal_handlers_disconnect_by_data(content, this);
  }
  if (view) g_signal_handlers_disconnect_by_data(view, this);
  if (window) g_signal_handlers_disconnect_by_data(window, this);
  if (window) gtk_widget_destroy(window);
  window = nullptr;
  view = nullptr;
  if (content) g_object_unref(content);
  content = nullptr;
  // Let the toolkit finish what destroying the window started; callbacks posted by calls
  // still running find no view and drop their work.
  for (int i = 0; i < 100 && g_main_context_pending(nullptr); ++i) {
    g_main_context_iteration(nullptr, FALSE);
  }
  if (loop) g_main_loop_unref(loop);
  loop = nullptr;
}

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
  if (!gtk_init_check(nullptr, nullptr)) return "cannot open the display";

  core.options = options;
  core.hooks = hooks;
  core.port = &bridge;
  bridge.SetReady([this] {
    if (core_->hooks.onDomReady) runHook(core_->hooks.onDomReady, *this, "document-ready");
  });
  core.mainThread = std::this_thread::get_id();
  core.BuildWindow();
  core.loop = g_main_loop_new(nullptr, FALSE);
  {
    std::lock_guard lock(core.mutex);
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

  bool running;
  {
    std::lock_guard lock(core.mutex);
    running = core.state == Core::State::Running;
  }
  if (running) {
    webkit_web_view_load_uri(core.view, kPageUri);
    if (!options.startHidden) gtk_widget_show_all(core.window);
    g_main_loop_run(core.loop);
  }

  if (core.window) gtk_widget_hide(core.window);
  core.RunShutdownHook();
  core.TearDown();
  if (failure) std::rethrow_exception(failure);
  return "";
}

void GtkShell::Emit(const std::string& name, const bridge::Json& args) {
  if (!core_->port) return;
  core_->Evaluate(scriptCall("(m=>window.__quorvane&&window.__quorvane.emit(m.name,m.args))(",
                             core_->port->EventText(name, args), ")"));
}

DialogResult GtkShell::OpenDirectoryDialog(const DialogOptions& options) {
  return core_->FileDialog(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, options);
}

DialogResult GtkShell::OpenFileDialog(const DialogOptions& options) {
  return core_->FileDialog(GTK_FILE_CHOOSER_ACTION_OPEN, options);
}

DialogResult GtkShell::SaveFileDialog(const DialogOptions& options) {
  return core_->FileDialog(GTK_FILE_CHOOSER_ACTION_SAVE, options);
}

void GtkShell::MessageDialog(const std::string& title, const std::string& message) {
  Core& core = *core_;
  core.CallOnMain<bool>(
      [&core, title, message](std::shared_ptr<Pending<bool>> task) {
        core.StartMessageDialog(title, message, std::move(task));
      },
      false);
}

void GtkShell::Quit() { core_->RequestQuit(); }

Environment GtkShell::Env() const { return core_->env; }

void GtkShell::LogDebug(const std::string& line) { writeDebugLine(line); }

void GtkShell::SetAlwaysOnTop(bool onTop) {
  core_->OnWindow([onTop](GtkWindow* window) { gtk_window_set_keep_above(window, onTop); });
}

void GtkShell::Minimise() {
  core_->OnWindow([](GtkWindow* window) { gtk_window_iconify(window); });
}

void GtkShell::ToggleMaximise() {
  core_->OnWindow([](GtkWindow* window) {
    if (gtk_window_is_maximized(window)) {
      gtk_window_unmaximize(window);
    } else {
      gtk_window_maximize(window);
    }
  });
}

void GtkShell::Show() {
  core_->OnWindow([](GtkWindow* window) {
    gtk_widget_show_all(GTK_WIDGET(window));
    gtk_window_deiconify(window);
    // Asked for by another program (a launcher), not by an input event of ours: on X11 the
    // server's time keeps focus-stealing prevention from leaving the window behind.
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    if (gdkWindow && GDK_IS_X11_WINDOW(gdkWindow)) {
      gtk_window_present_with_time(window, gdk_x11_get_server_time(gdkWindow));
    } else {
      gtk_window_present(window);
    }
  });
}

void GtkShell::StartDrag() {
  Core* core = core_.get();
  core->OnWindow([core](GtkWindow* window) {
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    if (!gdkWindow) return;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdkWindow));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return;
    // The page asks after its mousedown; if the button is already up again (a click),
    // a move would follow the pointer with no button held.
    GdkModifierType mask{};
    gdk_window_get_device_position(gdkWindow, pointer, nullptr, nullptr, &mask);
    if (!(mask & GDK_BUTTON1_MASK)) return;
    gint x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(window, GDK_BUTTON_PRIMARY, x, y, core->lastPressTime);
  });
}

void GtkShell::OpenUrl(const std::string& url) { core_->OpenExternal(url); }

std::string GtkShell::ClipboardGetText() {
  return core_->CallOnMain<std::string>(
      [](std::shared_ptr<Pending<std::string>> task) {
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
