/*
 * Turns a list of entry descriptions into the bytes of one archive held in a string. Tests
 * describe entries as TarEntry values, mostly through the small helpers, and MakeTar hands them to
 * libarchive's writer in list order. Names and link targets are passed on as given, so a test can
 * ask for entries that an unpacker ought to refuse.
 */
#pragma once
// Builds tar archives (gzip-compressed or not) in memory for the unpacking tests.
#include <archive.h>
#include <archive_entry.h>

#include <string>
#include <utility>
#include <vector>

namespace quorvane::testing {

struct TarEntry {
  std::string name;
  std::string content;
  unsigned type = AE_IFREG;  // AE_IFREG, AE_IFDIR, AE_IFLNK, AE_IFCHR, AE_IFBLK, AE_IFIFO
  std::string linkTarget;    // symbolic link target
  // When set, content is left out and the entry is written with size 0.
  std::string hardLinkTo;    // makes the entry a hard link to this name
};

inline TarEntry File(std::string name, std::string content) {
  TarEntry e;
  e.name = std::move(name);
  e.content = std::move(content);
  return e;
}

inline TarEntry Special(std::string name, unsigned type, std::string linkTarget = "") {
  TarEntry e;
  e.name = std::move(name);
  e.type = type;
  e.linkTarget = std::move(linkTarget);
  return e;
}

inline TarEntry HardLink(std::string name, std::string to) {
  TarEntry e;
  e.name = std::move(name);
  e.hardLinkTo = std::move(to);
  return e;
}

inline std::string MakeTar(const std::vector<TarEntry>& entries, bool gzip = true) {
  std::string out;
  archive* a = archive_write_new();
  if (gzip) archive_write_add_filter_gzip(a);
  archive_write_set_format_pax_restricted(a);
  // Stops libarchive padding the last block. With padding, cutting a small archive in half might
  // remove only filler and leave the gzip stream whole.
  archive_write_set_bytes_in_last_block(a, 1);
  archive_write_open(
      a, &out, nullptr,
      [](archive*, void* user, const void* data, size_t size) -> la_ssize_t {
        static_cast<std::string*>(user)->append(static_cast<const char*>(data), size);
        return static_cast<la_ssize_t>(size);
      },
      nullptr);
  for (const TarEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, 0755);
    if (!e.linkTarget.empty()) archive_entry_set_symlink(entry, e.linkTarget.c_str());
    if (!e.hardLinkTo.empty()) archive_entry_set_hardlink(entry, e.hardLinkTo.c_str());
    if (e.type == AE_IFCHR || e.type == AE_IFBLK) archive_entry_set_rdev(entry, 0x0103);
    const bool hasData = e.type == AE_IFREG && e.hardLinkTo.empty();
    // The tar header carries the size, so it is set before the header is written.
    archive_entry_set_size(entry, hasData ? static_cast<la_int64_t>(e.content.size()) : 0);
    archive_write_header(a, entry);
    if (hasData && !e.content.empty()) archive_write_data(a, e.content.data(), e.content.size());
    archive_entry_free(entry);
  }
  // Closing flushes what is still buffered into out, so it must come before the return.
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

}  // namespace quorvane::testing
