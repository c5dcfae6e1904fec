// What the window's script-engine settings cost on work that runs hot: a WebKitGTK view runs
// four workloads and prints their times; with --tuned the settings the product gives its
// web view (shell/web_engine.h) are in place, without them the engine's defaults. Run both
// and compare (bench/startup/js_tiers.sh does, several times each):
//   js_tiers [--tuned]
// prints one line: numeric=<ms> calls=<ms> text=<ms> many=<ms>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>

#include "shell/web_engine.h"

namespace {

// Each workload runs once, cold, as a page's first heavy task would.
//  numeric: one loop of 20 million arithmetic steps;
//  calls:   a small function called 3 million times;
//  text:    a 4 MB text split into lines, each hashed character by character;
//  many:    300 distinct small functions, each called 3,000 times (a tokenizer's states),
//           the case the deferred compilation hurts most.
constexpr const char* kPage = R"(<!doctype html><html><body><script>
const time = (f) => { const t = performance.now(); f(); return Math.round(performance.now() - t) }
const out = {}
out.numeric = time(() => { let s = 0; for (let i = 0; i < 2e7; i++) s = (s + (i % 1000) * (i % 997)) % 1000003; window.__s = s })
out.calls = time(() => { const f = (x) => (x * 7 + 3) & 0xffff; let s = 0; for (let i = 0; i < 3e6; i++) s ^= f(i); window.__s = s })
out.text = time(() => {
  const line = 'the quick brown fox jumps over the lazy dog 0123456789 {"key": [1, 2, 3]}\n'
  const text = line.repeat(Math.ceil(4e6 / line.length))
  let h = 0
  for (const l of text.split('\n')) for (let i = 0; i < l.length; i++) h = (h * 31 + l.charCodeAt(i)) | 0
  window.__s = h
})
out.many = time(() => {
  const fs = []
  for (let k = 0; k < 300; k++) fs.push(new Function('x', 'return (x * ' + (k + 3) + ' + ' + k + ') & 1023'))
  let s = 0
  for (let r = 0; r < 3000; r++) for (let k = 0; k < 300; k++) s ^= fs[k](r)
  window.__s = s
})
document.title = 'numeric=' + out.numeric + ' calls=' + out.calls + ' text=' + out.text + ' many=' + out.many
</script></body></html>)";

void onTitle(GObject* view, GParamSpec*, gpointer) {
  const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view));
  if (!title || !std::strstr(title, "many=")) return;
  std::printf("%s\n", title);
  std::fflush(stdout);
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--tuned") == 0) quorvane::shell::TuneWebEngine();
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
  GtkWidget* view = webkit_web_view_new();
  g_signal_connect(view, "notify::title", G_CALLBACK(onTitle), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
