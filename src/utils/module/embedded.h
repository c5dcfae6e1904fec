#pragma once
// Shared objects whose bytes are compiled into the executable, so that the program stays
// one file.

#include <string>

namespace quorvane::utils::module {

// Opens the shared object held in [begin, end) with RTLD_NOW | RTLD_LOCAL. The loader needs
// a file, so the bytes are handed over through an anonymous in-memory file named `name`;
// the pages they were read from are released afterwards, and the file stays open with
// the module. Returns the handle, or nullptr with `error` set.
void* OpenEmbedded(const char* name, const char* begin, const char* end, std::string* error);

}  // namespace quorvane::utils::module
