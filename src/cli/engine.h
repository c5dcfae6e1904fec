#pragma once
// The script engine module: runs one of the command line's scripts in JavaScriptCore.
// It is compiled into the executable and opened only by a command-line run, so neither
// the window nor a launcher query loads the script engine's libraries.
#include <string>
#include <string_view>

#include "bridge/json.h"

namespace quorvane::cli {

// One run of a command-line script. The script defines the global function
// quorvaneCommand(argv), which returns {status, stdout, stderr}; stdout is text or a
// Uint8Array. The engine gives the script the global __quorvaneHost (files, standard
// input, UTF-8, the environment, the back end's services; see ui/src/cli/host.ts).
struct ScriptRun {
  std::string_view source;  // the script's text
  std::string_view name;    // the script's name, for error messages
  int argc;                 // the arguments after the program name
  char** argv;
  // Runs a back-end method by its bound name ("sym.Sym.Encrypt") with the JSON arguments
  // (consumed): true with its result, or false with the error text.
  bool (*call)(void* context, const std::string& method, bridge::Json& args, bridge::Json& result,
               std::string& error);
  void* callContext;
};

// The module's entry: runs the script, writes what it returns to standard output and
// standard error, and returns the exit status.
using ScriptMain = int (*)(const ScriptRun* run);
inline constexpr const char* kScriptMainSymbol = "quorvane_script_main";

}  // namespace quorvane::cli
