#pragma once
// Settings of the web view's script engine, given to it through the environment of the
// processes the view starts.
#include <array>
#include <cstdlib>
#include <utility>

namespace quorvane::shell {

// The engine compiles a function once it has run a few hundred times, and optimises it a
// little later. Most of what the pages run while starting runs a handful of times and never
// again, yet compiling it loads the compilers and keeps their output: about 8 MB of the
// window's idle memory, and compiler threads competing with the page's start on a small
// machine. These counts defer both steps until code has run about ten and fifty times
// longer; a busy loop still gets there within a millisecond or two
// (bench/startup/js_tiers measures the cost on real work).
inline constexpr std::array<std::pair<const char*, const char*>, 5> kScriptTiers{{
    {"JSC_thresholdForJITAfterWarmUp", "5000"},
    {"JSC_thresholdForJITSoon", "5000"},
    {"JSC_thresholdForOptimizeAfterWarmUp", "50000"},
    {"JSC_thresholdForOptimizeAfterLongWarmUp", "50000"},
    {"JSC_thresholdForOptimizeSoon", "50000"},
}};

// Puts the settings into this process's environment, keeping any the user set. Call it
// before any thread starts: changing the environment is not safe while others read it.
inline void TuneWebEngine() {
  for (const auto& [name, value] : kScriptTiers) ::setenv(name, value, 0);
}

}  // namespace quorvane::shell
