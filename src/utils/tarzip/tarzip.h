#pragma once
// Unpacking of gzip-compressed tar archives (the update packages).
#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvane::utils::tarzip {

// Unpacks the archive at archivePath, writing every entry at targetPrefix followed
// directly by the entry's name: no separator is inserted, so a package whose entry is
// "/quorvane" unpacked with the prefix ".../tmp" gives ".../tmp/quorvane". Folders are
// created as needed and existing files are overwritten.
//
// Only regular file entries are written. An entry whose path would step out of the
// prefix with a ".." element, a link (symbolic or hard), and a device, FIFO or other
// special entry end the unpacking with an error before anything is written for that
// entry. A file that is not gzip fails before anything is written; a damaged or
// truncated archive fails at the entry where the damage is found (files written before
// it stay). Returns an error text, empty on success.
//
// Limits (zero means none) refuse an archive before the entry that breaks them is
// written: the entry count, and the unpacked bytes counted from each entry's declared
// size (so a small archive that unpacks to gigabytes is refused at its header) and again
// as they are written. With namesUnderPrefix, every name must begin with "/", so that no
// entry lands beside the folder the prefix names.
struct Limits {
  std::uint64_t maxBytes = 0;
  std::size_t maxEntries = 0;
  bool namesUnderPrefix = false;
};
std::string DeCompress(const std::string& archivePath, const std::string& targetPrefix,
                       const Limits& limits = {});

// Creates the folder part of path (everything before its last "/", with missing
// parents, mode 0755) and then the file itself, empty, for reading and writing (mode
// 0666 before the process's mask; an existing file is truncated). Returns the open
// descriptor, or -1 with *error set.
int createFile(const std::string& path, std::string* error);

}  // namespace quorvane::utils::tarzip
