// The window and its web view: the bundle served through the custom scheme, navigation
// kept inside it, the frameless window's edges, and building and tearing down both.
#include <gdk/gdkx.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "shell/gtk/core.h"

namespace quorvane::shell {

using namespace gtk;

namespace {

using Core = GtkShell::Core;

std::string lowerScheme(const char* uri) {
  char* scheme = uri ? g_uri_parse_scheme(uri) : nullptr;
  std::string result = scheme ? scheme : "";
  g_free(scheme);
  for (char& c : result) c = static_cast<char>(g_ascii_tolower(c));
  return result;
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

void onSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
  auto* core = static_cast<Core*>(data);
  const char* rawPath = webkit_uri_scheme_request_get_path(request);
  char* decoded = rawPath ? g_uri_unescape_string(rawPath, nullptr) : nullptr;
  std::string path = decoded ? decoded : "";
  const bool valid = decoded != nullptr;
  g_free(decoded);
  path.erase(0, path.find_first_not_of('/'));
  if (path.empty()) path = "index.html";
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (valid && path == kBridgePath && method && std::string_view(method) == "POST" && core->port) {
    onBridgeRequest(request, core);
    return;
  }
  if (valid && path == kEventsPath) {
    core->WaitForEvents(request);
    return;
  }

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
  const std::string mime =
      asset->mimeType.empty() ? "application/octet-stream" : std::string(asset->mimeType);
  finishRequest(request, g_bytes_new_static(asset->data.data(), asset->data.size()), mime.c_str(),
                false);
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

gboolean onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                gpointer data) {
  auto* core = static_cast<Core*>(data);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return FALSE;
  // A page that takes its process down at every start would otherwise reload forever.
  if (++core->crashReloads > 3) {
    writeDebugLine("the web process ended unexpectedly again; not reloading");
    return FALSE;
  }
  writeDebugLine("the web process ended unexpectedly; reloading the page");
  core->LoadPage();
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

void GtkShell::Core::OpenExternal(const std::string& url) {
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

namespace {

// Gives the window (and the dialogs it opens) the icon, from PNG images of several sizes;
// an image that does not decode is left out.
void setIcons(GtkWindow* window, const std::vector<std::string_view>& pngs) {
  GList* list = nullptr;
  for (const std::string_view png : pngs) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader) continue;
    const bool written = gdk_pixbuf_loader_write(
        loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr);
    if (gdk_pixbuf_loader_close(loader, nullptr) && written) {
      if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
        list = g_list_append(list, g_object_ref(pixbuf));
      }
    }
    g_object_unref(loader);
  }
  if (!list) return;
  gtk_window_set_icon_list(window, list);
  gtk_window_set_default_icon_list(list);
  g_list_free_full(list, g_object_unref);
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

  WebKitSettings* settings = webkit_settings_new();
  const bool dev = env.buildType == "dev";
  webkit_settings_set_enable_developer_extras(settings, dev);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, dev);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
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
  g_signal_connect(view, "key-press-event", G_CALLBACK(onKeyPress), this);
  g_signal_connect(view, "permission-request", G_CALLBACK(onPermissionRequest), this);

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
  setIcons(win, options.icons);
  g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), this);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
}

void GtkShell::Core::LoadPage() {
  // The document comes with the load request instead of through the scheme handler: the web
  // process then starts on the scripts at once rather than after a round trip to this
  // process for the document. Its address is still the page's, so relative paths and
  // reloads (which go through the scheme handler) resolve as before.
  std::optional<Asset> index;
  if (assets) {
    try {
      index = assets("index.html");
    } catch (...) {
      index.reset();
    }
  }
  if (!index) {
    webkit_web_view_load_uri(view, kPageUri);
    return;
  }
  const std::string html(index->data);  // the call takes a terminated string
  webkit_web_view_load_html(view, html.c_str(), kPageUri);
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
  DropEventsRequest();
  events.clear();
  if (view) g_signal_handlers_disconnect_by_data(view, this);
  if (window) g_signal_handlers_disconnect_by_data(window, this);
  if (window) gtk_widget_destroy(window);
  window = nullptr;
  view = nullptr;
  // Let the toolkit finish what destroying the window started; callbacks posted by calls
  // still running find no view and drop their work.
  for (int i = 0; i < 100 && g_main_context_pending(nullptr); ++i) {
    g_main_context_iteration(nullptr, FALSE);
  }
  if (loop) g_main_loop_unref(loop);
  loop = nullptr;
}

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

}  // namespace quorvane::shell
