#include "utils/tarzip/tarzip.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace quorvane::utils::tarzip {
namespace {

std::string errnoText(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

// Creates dir and its missing parents with mode 0755; existing folders are fine.
std::string makeFolders(const std::string& dir) {
  if (dir.empty()) return "";
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    return S_ISDIR(st.st_mode) ? "" : errnoText("mkdir", dir, ENOTDIR);
  }
  const auto slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    std::string error = makeFolders(dir.substr(0, slash));
    if (!error.empty()) return error;
  }
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return errnoText("mkdir", dir, errno);
  return "";
}

// True when a path element from `from` onwards is "..".
bool hasParentElement(std::string_view path, std::size_t from) {
  while (from <= path.size()) {
    std::size_t end = path.find('/', from);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(from, end - from) == "..") return true;
    from = end + 1;
  }
  return false;
}

const char* specialKind(archive_entry* entry) {
  if (archive_entry_hardlink(entry)) return "hard link";
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    // A folder entry is handled as a file; its name ends in "/" and creating it fails.
    case AE_IFDIR:
      return nullptr;
    case AE_IFLNK:
      return "symbolic link";
    case AE_IFCHR:
      return "character device";
    case AE_IFBLK:
      return "block device";
    case AE_IFIFO:
      return "FIFO";
    case AE_IFSOCK:
      return "socket";
    default:
      return "special file";
  }
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

struct ArchiveDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};

std::string archiveError(archive* a, const char* fallback) {
  const char* text = archive_error_string(a);
  return text && *text ? text : fallback;
}

}  // namespace

int createFile(const std::string& path, std::string* error) {
  const auto slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    std::string folderError = makeFolders(path.substr(0, slash));
    if (!folderError.empty()) {
      if (error) *error = folderError;
      return -1;
    }
  }
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 && error) *error = errnoText("open", path, errno);
  return fd;
}

std::string DeCompress(const std::string& archivePath, const std::string& targetPrefix,
                       const Limits& limits) {
  std::unique_ptr<archive, ArchiveDeleter> reader(archive_read_new());
  archive* a = reader.get();
  if (!a) return "cannot create an archive reader";
  archive_read_support_filter_gzip(a);
  archive_read_support_format_tar(a);
  if (archive_read_open_filename(a, archivePath.c_str(), 1 << 16) != ARCHIVE_OK) {
    return archiveError(a, "cannot open the archive");
  }
  // Exactly one gzip layer over the tar stream; a plain tar, a doubly packed file or
  // anything else is refused before an entry is read.
  if (archive_filter_count(a) != 2 || archive_filter_code(a, 0) != ARCHIVE_FILTER_GZIP) {
    return "gzip: invalid header";
  }

  // Neither the name nor the joined path from the element the prefix ends in onwards
  // may hold a ".." element (a prefix ending in "." and a name starting with "." would
  // form one).
  const auto prefixSlash = targetPrefix.find_last_of('/');
  const std::size_t checkFrom = prefixSlash == std::string::npos ? 0 : prefixSlash + 1;
  std::vector<char> buffer(1 << 16);
  std::size_t entries = 0;
  std::uint64_t unpacked = 0;
  const std::string tooLarge =
      "archive unpacks to more than " + std::to_string(limits.maxBytes) + " bytes";

  for (;;) {
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) return "";
    if (r < ARCHIVE_WARN) return archiveError(a, "cannot read the archive");
    if (limits.maxEntries != 0 && ++entries > limits.maxEntries) {
      return "archive holds more than " + std::to_string(limits.maxEntries) + " entries";
    }
    const char* rawName = archive_entry_pathname(entry);
    if (!rawName) return "archive entry without a usable name";
    const std::string name = rawName;
    const std::string output = targetPrefix + name;
    if (limits.namesUnderPrefix && name.rfind('/', 0) != 0) {
      return "archive entry \"" + name + "\" does not begin with \"/\"";
    }
    if (hasParentElement(name, 0) || hasParentElement(output, checkFrom)) {
      return "archive entry " + name + " leaves the target folder";
    }
    if (const char* kind = specialKind(entry)) {
      return "archive entry " + name + " is a " + kind + "; only regular files are unpacked";
    }
    // The declared size first: an entry that would break the limit is not begun.
    const la_int64_t declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    if (limits.maxBytes != 0 &&
        (declared < 0 || static_cast<std::uint64_t>(declared) > limits.maxBytes - unpacked)) {
      return tooLarge;
    }

    std::string error;
    const int fd = createFile(output, &error);
    if (fd < 0) return error;
    for (;;) {
      const la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
      if (n == 0) break;
      if (n < 0) {
        error = archiveError(a, "cannot read the archive");
        break;
      }
      unpacked += static_cast<std::uint64_t>(n);
      if (limits.maxBytes != 0 && unpacked > limits.maxBytes) {
        error = tooLarge;
        break;
      }
      if (!writeAll(fd, buffer.data(), static_cast<std::size_t>(n))) {
        error = errnoText("write", output, errno);
        break;
      }
    }
    if (::close(fd) != 0 && error.empty()) error = errnoText("close", output, errno);
    // A file that could not be written whole is reported, never passed off as unpacked.
    if (!error.empty()) return error;
  }
}

}  // namespace quorvane::utils::tarzip
