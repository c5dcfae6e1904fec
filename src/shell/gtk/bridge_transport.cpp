// The bridge transport of the window: page messages go to the bridge port, replies and
// events come back as scripts evaluated in the page.
#include "shell/gtk/core.h"

#include <string>
#include <utility>

namespace quorvane::shell {

using namespace gtk;

namespace gtk {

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

void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  char* text =
      jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
  static_cast<GtkShell::Core*>(data)->StartCall(text ? text : "");
  g_free(text);
}

}  // namespace gtk

void GtkShell::Core::StartCall(std::string text) {
  auto self = shared_from_this();
  port->Submit(std::move(text), [self](std::string reply) {
    self->Evaluate(scriptCall("window.__quorvane&&window.__quorvane.reply(", reply, ")"));
  });
}

void GtkShell::Emit(const std::string& name, const bridge::Json& args) {
  if (!core_->port) return;
  core_->Evaluate(scriptCall("(m=>window.__quorvane&&window.__quorvane.emit(m.name,m.args))(",
                             core_->port->EventText(name, args), ")"));
}

}  // namespace quorvane::shell
