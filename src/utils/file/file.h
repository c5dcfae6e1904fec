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

// The step at which reading a file failed: opening it (missing, unreadable, not a regular
// file) or reading it whole (longer than the limit, an input/output error).
enum class ReadStep { None, Open, Read };

// Opens a regular file for reading (links followed). A FIFO, device, socket or folder is
// refused without blocking: the open does not wait for a FIFO's writer, and nothing is
// read from a device. When maxBytes is not zero, a file longer than that is refused.
// Returns the descriptor, or -1 with *error (and *step, when given) set.
int OpenRegular(const std::string& path, std::size_t maxBytes, std::string* error,
                ReadStep* step = nullptr);

// Reads a whole regular file (see OpenRegular); sets error (when given) and returns ""
// on failure. When maxBytes is not zero, a longer file is refused without reading it all.
// step, when given, tells which step failed.
std::string ReadAll(const std::string& path, std::string* error = nullptr, std::size_t maxBytes = 0,
                    ReadStep* step = nullptr);

// The path with symbolic links at its last component followed to the final target
// (the path itself when it is no link; a dangling link gives the missing target).
std::string ResolveLinks(const std::string& path);

// Removes the temporary files that WriteAtomic left beside path (or beside the target
// of a link at path) when a process died during a write. Files that a running write
// still holds are left alone. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

bool Exists(const std::string& path);

}  // namespace quorvane::utils::file
