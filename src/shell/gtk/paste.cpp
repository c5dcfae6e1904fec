// Paste keys in the view when the text on the clipboard comes from a program that offers it
// only under the X11 text types (xclip, for one, offers UTF8_STRING alone, no
// "text/plain"). WebKit lists a paste's text under "text/plain" only when the
// clipboard offers that type, and code editors take a paste's text only when it is listed
// so: such a text pasted as nothing into the pages' editors. Before the key reaches the
// view, the shell takes the text and offers it again itself, under every text type; then
// the key goes on to the view as it came. A clipboard that offers "text/plain" already (a
// text copied in the page or in most programs), or holds no text, leaves the key as it is.
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "shell/gtk/core.h"

namespace quorvane::shell {

using namespace gtk;

namespace gtk {
namespace {

bool isPasteKey(const GdkEventKey* event) {
  const guint mods = event->state & gtk_accelerator_get_default_mod_mask();
  const guint key = gdk_keyval_to_lower(event->keyval);
  if (key == GDK_KEY_Insert || key == GDK_KEY_KP_Insert) return mods == GDK_SHIFT_MASK;
  return key == GDK_KEY_v &&
         (mods == GDK_CONTROL_MASK || mods == (GDK_CONTROL_MASK | GDK_SHIFT_MASK));
}

bool offersPlainText(const GdkAtom* targets, gint count) {
  for (gint i = 0; i < count; ++i) {
    gchar* name = gdk_atom_name(targets[i]);
    const bool plain = name && std::strcmp(name, "text/plain") == 0;
    g_free(name);
    if (plain) return true;
  }
  return false;
}

// Work waiting until the text on the clipboard is offered as "text/plain".
struct Waiting {
  std::function<void()> then;
};

void onText(GtkClipboard* clipboard, const gchar* text, gpointer data) {
  std::unique_ptr<Waiting> waiting(static_cast<Waiting*>(data));
  if (text) {
    gtk_clipboard_set_text(clipboard, text, -1);
    // A clipboard manager may keep it once the program has ended.
    gtk_clipboard_set_can_store(clipboard, nullptr, 0);
  }
  waiting->then();
}

void onTargets(GtkClipboard* clipboard, GdkAtom* targets, gint count, gpointer data) {
  if (count <= 0 || offersPlainText(targets, count) || !gtk_targets_include_text(targets, count)) {
    std::unique_ptr<Waiting> waiting(static_cast<Waiting*>(data));
    waiting->then();
    return;
  }
  gtk_clipboard_request_text(clipboard, onText, data);
}

// Offers the clipboard's text as "text/plain" where its owner does not, then runs `then`
// (on the main thread, later).
void offerAsPlainText(GtkWidget* widget, std::function<void()> then) {
  gtk_clipboard_request_targets(gtk_widget_get_clipboard(widget, GDK_SELECTION_CLIPBOARD),
                                onTargets, new Waiting{std::move(then)});
}

}  // namespace

gboolean onKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  auto* core = static_cast<GtkShell::Core*>(data);
  if (core->relayingKey || !isPasteKey(event)) return FALSE;
  std::shared_ptr<GdkEvent> held(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)),
                                 gdk_event_free);
  offerAsPlainText(widget, [weak = core->weak_from_this(), held] {
    if (auto core = weak.lock(); core && core->view) core->RelayKey(held.get());
  });
  return TRUE;
}

// The pages read the clipboard through the bridge already; so they may through the web's own
// clipboard API (the code editor's Paste menu item uses it). Every other request is left to
// the view, as before.
gboolean onPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  if (!WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return FALSE;
  webkit_permission_request_allow(request);
  return TRUE;
}

}  // namespace gtk

void GtkShell::Core::RelayKey(GdkEvent* event) {
  relayingKey = true;
  gtk_widget_event(GTK_WIDGET(view), event);
  relayingKey = false;
}

}  // namespace quorvane::shell
