// The bridge transport of the window. Page calls arrive as POST requests to the custom
// scheme and are answered as their responses; events wait for the page's next request to
// the events path, which is answered with every event queued since. Neither goes through
// script messages or evaluated scripts: WebKit turns those into JavaScript values in this
// process, which starts a whole JavaScript engine here (about 3.5 MB) for nothing.
#include <string>
#include <utility>

#include "shell/gtk/core.h"

namespace quorvane::shell {

using namespace gtk;

namespace gtk {
namespace {

// Answers a request with a JSON text, without a copy.
void finishWithJson(WebKitURISchemeRequest* request, std::string json) {
  auto* owned = new std::string(std::move(json));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  finishRequest(request, bytes, "application/json", true);
}

}  // namespace

void finishRequest(WebKitURISchemeRequest* request, GBytes* bytes, const char* mime, bool noStore) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  g_bytes_unref(bytes);
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, mime);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", mime);
  if (noStore) soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// A page call: the POST body of a request to the call path. The body is text: WebKitGTK's
// reader of request bodies crashes on a Blob body, so the page sends a string.
void onBridgeRequest(WebKitURISchemeRequest* request, GtkShell::Core* core) {
  std::string text;
  if (GInputStream* body = webkit_uri_scheme_request_get_http_body(request)) {
    char buffer[64 * 1024];
    gssize got = 0;
    while ((got = g_input_stream_read(body, buffer, sizeof buffer, nullptr, nullptr)) > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    g_object_unref(body);
  }
  core->StartCall(std::move(text), request);
}

}  // namespace gtk

void GtkShell::Core::StartCall(std::string text, WebKitURISchemeRequest* request) {
  auto self = shared_from_this();
  g_object_ref(request);  // until the reply finishes it, on the main thread
  port->Submit(std::move(text), [self, request](std::string reply) {
    self->Post([self, request, reply = std::move(reply)]() mutable {
      if (self->view) finishWithJson(request, std::move(reply));  // else nobody reads it
      g_object_unref(request);
    });
  });
}

void GtkShell::Core::WaitForEvents(WebKitURISchemeRequest* request) {
  // A page polls once at a time; an earlier request still held belongs to a page that has
  // gone (a reload) and gets an empty answer.
  if (eventsRequest) {
    finishWithJson(eventsRequest, "[]");
    g_object_unref(eventsRequest);
  }
  eventsRequest = request;
  g_object_ref(request);
  DeliverEvents();
}

void GtkShell::Core::QueueEvent(std::string text) {
  if (events.size() >= kMaxWaitingEvents) events.pop_front();
  events.push_back(std::move(text));
  DeliverEvents();
}

void GtkShell::Core::DeliverEvents() {
  if (!eventsRequest || events.empty()) return;
  std::string json = "[";
  for (const std::string& event : events) {
    if (json.size() > 1) json += ',';
    json += event;
  }
  json += ']';
  events.clear();
  WebKitURISchemeRequest* request = eventsRequest;
  eventsRequest = nullptr;
  finishWithJson(request, std::move(json));
  g_object_unref(request);
}

void GtkShell::Core::DropEventsRequest() {
  if (!eventsRequest) return;
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "the window is closing");
  webkit_uri_scheme_request_finish_error(eventsRequest, error);
  g_error_free(error);
  g_object_unref(eventsRequest);
  eventsRequest = nullptr;
}

void GtkShell::Emit(const std::string& name, const bridge::Json& args) {
  if (!core_->port) return;
  auto core = core_;
  core_->Post([core, text = core_->port->EventText(name, args)]() mutable {
    core->QueueEvent(std::move(text));
  });
}

}  // namespace quorvane::shell
