// Bridge round-trip latency of the GTK window, measured by the page itself: a small call
// (one short text argument, echoed back) made one after another, each timed from the
// page's call to its promise settling; then a 2 MB and a 20 MB text echoed back, a few times
// each. The page calls as the product's pages do in the window (a string body through
// XMLHttpRequest, the reply parsed as one text).
//
//   xvfb-run -a env WEBKIT_DISABLE_COMPOSITING_MODE=1 bridge_roundtrip [CALLS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "bridge/endpoint.h"
#include "bridge/registry.h"
#include "shell/gtk/gtk_shell.h"

namespace {

using quorvane::bridge::Json;
namespace shell = quorvane::shell;

constexpr std::string_view kIndex = R"(<!doctype html><html><head><meta charset="utf-8">
<script type="module" src="bench.js"></script></head><body></body></html>)";

// The script asks Setup for the call count, makes 50 warm-up calls whose times are dropped, times
// the small calls and then the large texts, and sends the figures in one Report call. Each call is
// awaited before the next starts, so the times do not overlap. timed picks by index from the
// sorted times: with 1000 calls the median is times[500] and the p90 is times[900]. An echo of the
// wrong length throws, and Report is then not reached.
constexpr std::string_view kScript = R"JS(
let nextId = 1;
function call(pkg, type, method, ...args) {
  const id = nextId++;
  return new Promise((resolve, reject) => {
    const xhr = new XMLHttpRequest();
    xhr.open('POST', '/_bridge/call');
    xhr.onload = () => resolve(JSON.parse(xhr.responseText));
    xhr.onerror = reject;
    xhr.send(JSON.stringify({ id, pkg, type, method, args }));
  });
}
// The page clock is coarse (WebKit rounds it to about 1 ms), so single calls give only a
// rough median; the mean over the whole run is exact enough.
async function timed(n, fn) {
  const times = [];
  const start = performance.now();
  for (let i = 0; i < n; ++i) {
    const t0 = performance.now();
    await fn();
    times.push(performance.now() - t0);
  }
  const mean = (performance.now() - start) / n;
  times.sort((a, b) => a - b);
  return { mean, median: times[Math.floor(n / 2)], p90: times[Math.floor(n * 0.9)] };
}
(async () => {
  const n = await call('bench', 'Setup', 'Calls').then((r) => r.result);
  await timed(50, () => call('bench', 'Echo', 'Back', 'warm-up'));
  const bridge = await timed(n, () => call('bench', 'Echo', 'Back', 'hello bridge'));
  const text = (megabytes) => 'large text \u00e9 line\n'.repeat(Math.ceil((megabytes * 1e6) / 21));
  const two = text(2);
  const large2 = await timed(5, async () => { if ((await call('bench', 'Echo', 'Back', two)).result.length !== two.length) throw new Error('2 MB echo differs'); });
  const twenty = text(20);
  const large20 = await timed(3, async () => { if ((await call('bench', 'Echo', 'Back', twenty)).result.length !== twenty.length) throw new Error('20 MB echo differs'); });
  await call('bench', 'Report', 'Results', { bridge, large2, large20 });
})();
)JS";

// Paths come without a leading slash and must match exactly; for any other path the answer is
// nullopt.
std::optional<shell::Asset> assets(std::string_view path) {
  if (path == "index.html") return shell::Asset{kIndex, "text/html"};
  if (path == "bench.js") return shell::Asset{kScript, "text/javascript"};
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for a text that is no number, so such an argument ends up as 10 calls, the lower
  // limit. At 10 the p90 index is 9, still the last valid element.
  const int calls = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
  shell::GtkShell window(assets, shell::Environment{"production", "linux", "amd64"});
  quorvane::bridge::Registry registry;
  std::optional<Json> results;
  registry.Bind("bench", "Setup", "Calls", [calls] { return calls; });
  registry.Bind("bench", "Echo", "Back", [](std::string text) { return text; });
  // This is the page's last call. It stores the figures before asking the window to quit, so they
  // are in place when main goes on after Run.
  registry.Bind("bench", "Report", "Results", [&](Json report) {
    results = report;
    window.Quit();
  });
  shell::WindowOptions options;
  options.title = "bridge round trip";
  options.width = 400;
  options.height = 300;
  quorvane::bridge::Endpoint endpoint(registry);
  const std::string error = window.Run(options, {}, endpoint);
  endpoint.Close();
  // An empty error alone does not prove success: the window may have ended before the page
  // reported, which leaves results empty.
  if (!error.empty() || !results) {
    std::cerr << "no result: " << error << "\n";
    return 1;
  }
  const Json& bridge = (*results)["bridge"];
  // The mean gets three decimals because the clock's rounding is spread over the run: 1 ms over
  // 1000 calls is 0.001 ms. The target is only printed and does not affect the exit code.
  std::printf(
      "bridge round trip over %d calls: mean %.3f ms, median %.0f ms and p90 %.0f ms at the "
      "page clock's resolution (target: median <= 2 ms)\n",
      calls, bridge["mean"].get<double>(), bridge["median"].get<double>(),
      bridge["p90"].get<double>());
  // The keys are built to match the names the script reports, large2 and large20.
  for (const char* size : {"2", "20"}) {
    const Json& large = (*results)[std::string("large") + size];
    std::printf("a %s MB text echoed: median %.0f ms (call to reply parsed)\n", size,
                large["median"].get<double>());
  }
  return 0;
}
