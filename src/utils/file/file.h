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
// the path is removed first. A symbolic link at the path is followed: its target is
// replaced (atomically, in the target's folder) and the link stays. Returns an error
// text, empty on success.
std::string WriteAtomic(const std::string& path, std::string_view data, unsigned mode = 0666);

// Reads a whole file; sets error (when given) and returns "" on failure. When maxBytes
// is not zero, a longer file is refused without reading it all.
std::string ReadAll(const std::string& path, std::string* error = nullptr,
                    std::size_t maxBytes = 0);

// The path with symbolic links at its last component followed to the final target
// (the path itself when it is no link; a dangling link gives the missing target).
std::string ResolveLinks(const std::string& path);

// Removes the temporary files that WriteAtomic left beside path (or beside the target
// of a link at path) when a process died during a write. Files that a running write
// still holds are left alone. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

bool Exists(const std::string& path);

}  // namespace quorvane::utils::file
