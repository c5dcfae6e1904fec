#pragma once
// The back end as the command line reaches it: the program module's second entry, opened
// by the executable only when a command-line tool calls a service (cli/cli.cpp). The
// calls go to the same bound methods the pages call (sym, git statistics, files), plus
// a few that stand in for what a page does through the window: decoding a chosen
// picture, drawing a code's picture, fetching a URL and reading one setting. Nothing here writes a
// settings folder, a log or analytics.
#include <string>

#include "bridge/json.h"

namespace quorvane::app {

using ProgramCall = bool (*)(const std::string& method, bridge::Json& args, bridge::Json& result,
                             std::string& error);
inline constexpr const char* kProgramCallSymbol = "quorvane_program_call";

}  // namespace quorvane::app
