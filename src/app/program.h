#pragma once
// The program behind the executable. The executable holds the page bundle and opens the
// rest of the program as a module (RTLD_LOCAL): the program's libraries then stay out of
// the process's global symbol scope, so the window module, opened later, resolves the
// symbols of its own libraries without searching the program's libraries first.

#include <optional>
#include <string_view>

#include "shell/assets.h"

namespace quorvane::app {

// The page bundle, which stays in the executable: its pages are mapped from the file and
// let go again once served.
struct Bundle {
  std::optional<shell::Asset> (*find)(std::string_view path);
  void (*releaseResidentPages)();
};

// The program's entry: the process's arguments and the bundle; returns the exit status.
using ProgramMain = int (*)(int argc, char** argv, const Bundle* bundle);
inline constexpr const char* kProgramMainSymbol = "quorvane_program_main";

}  // namespace quorvane::app
