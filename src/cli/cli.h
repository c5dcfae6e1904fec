#pragma once
// The command line: `quorvane TOOL ACTION …` runs one tool's rule in the terminal. The
// table of commands, their help texts and the rules themselves are scripts
// (ui/src/cli/, packed into the executable); this side finds the script for the first
// argument and runs it in the script engine module. A command-line run writes no
// settings, page list, log or analytics.
#include <string_view>

namespace quorvane::cli {

// What the executable holds for the command line.
struct Embedded {
  std::string_view engine;   // the script engine module (engine.h)
  std::string_view scripts;  // the script pack (see ScriptFor)
  std::string_view program;  // the program module, opened for a tool that calls the back end
};

// The script that serves a first argument from the pack, or an empty view when the
// argument names no command (then the launcher flags apply). The pack is
// "quorvane-scripts\n", a line "NAME SIZE" per script (followed by " calls" for a script
// that calls the back end), an empty line, then the scripts' bytes in the same order. "help" and
// "completion" are served by the frame's script
// ("_frame"); names that begin with "_" are never commands.
std::string_view ScriptFor(std::string_view pack, std::string_view name);

// Whether the arguments start the command line: the first one names a command ("help"
// and "completion" always do).
bool IsCommandLine(int argc, char** argv, const Embedded& embedded);

// Runs the command named by argv[1] and returns the process's exit status.
int Run(int argc, char** argv, const Embedded& embedded);

}  // namespace quorvane::cli
