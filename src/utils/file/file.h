#pragma once
// File helpers shared by the back end. Writes replace the target atomically: the data
// goes to a temporary file in the same folder, is flushed, and is renamed over the
// target, so a failed write leaves the old file intact.
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::utils::file {

// Replaces (or creates) the file at path with data. Mode applies to a new file (before
// the process's mask); an existing file keeps its permission bits. An empty folder at
// the path is removed first. Returns an error text, empty on success.
std::string WriteAtomic(const std::string& path, std::string_view data, unsigned mode = 0666);

// Reads a whole file; sets error (when given) and returns "" on failure.
std::string ReadAll(const std::string& path, std::string* error = nullptr);

bool Exists(const std::string& path);

}  // namespace quorvane::utils::file
