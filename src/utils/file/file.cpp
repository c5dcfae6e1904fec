#include "utils/file/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

namespace quorvane::utils::file {
namespace {

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

constexpr char kTempMark[] = ".tmp-";

std::string tempNameBeside(const std::string& path) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::ostringstream name;
  name << path << kTempMark << std::hex << rng();
  return name.str();
}

std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isTemporaryOf(const std::string& entry, const std::string& base) {
  const std::string prefix = base + kTempMark;
  if (entry.size() <= prefix.size() || entry.size() > prefix.size() + 16) return false;
  if (entry.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
    const char c = entry[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  // The same bound the kernel puts on a chain of links.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return current;
    std::string target(buffer.data(), static_cast<std::size_t>(n));
    current = target.front() == '/' ? target : folderOf(current) + "/" + target;
  }
  return current;
}

std::string WriteAtomic(const std::string& linkOrPath, std::string_view data, unsigned mode) {
  if (linkOrPath.empty()) return "open : no such file or directory";
  // Renaming over a link would replace the link with a regular file and leave its
  // target stale; the file that is replaced is the target, in its own folder.
  const std::string path = ResolveLinks(linkOrPath);
  struct stat st {};
  bool existed = ::stat(path.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) {
    // Only an empty folder may be replaced by the file; rmdir refuses any other.
    if (::rmdir(path.c_str()) != 0) return errnoText("remove " + path);
    existed = false;
  }
  const std::string temp = tempNameBeside(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errnoText("open " + path);
  // Held until the rename is done: a starting instance that cleans up temporary files
  // of crashed writes leaves a locked one alone.
  ::flock(fd, LOCK_EX);
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string err = errnoText("write " + path);
      ::close(fd);
      ::unlink(temp.c_str());
      return err;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // A new file gets the requested bits minus the process's mask; a replaced file keeps
  // the bits it had, so a user's chmod survives a save.
  mode_t bits;
  if (existed) {
    bits = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    bits = static_cast<mode_t>(mode) & ~mask;
  }
  if (::fchmod(fd, bits) != 0 || ::fsync(fd) != 0) {
    std::string err = errnoText("write " + path);
    ::close(fd);
    ::unlink(temp.c_str());
    return err;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string err = errnoText("rename " + path);
    ::unlink(temp.c_str());
    ::close(fd);
    return err;
  }
  if (::close(fd) != 0) return errnoText("close " + path);
  return "";
}

int RemoveStaleTemporaries(const std::string& path) {
  if (path.empty()) return 0;
  const std::string target = ResolveLinks(path);
  const std::string folder = folderOf(target);
  const std::string base = baseOf(target);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  std::vector<std::string> candidates;
  while (const dirent* entry = ::readdir(dir)) {
    if (isTemporaryOf(entry->d_name, base)) candidates.emplace_back(entry->d_name);
  }
  ::closedir(dir);

  int removed = 0;
  for (const std::string& name : candidates) {
    const std::string full = folder + "/" + name;
    int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    bool stale =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // A write that has just created its file may not hold the lock yet.
    if (stale && st.st_size == 0 && std::time(nullptr) - st.st_mtime < 2) stale = false;
    if (stale && ::unlink(full.c_str()) == 0) ++removed;
    ::close(fd);
  }
  return removed;
}

int OpenRegular(const std::string& path, std::size_t maxBytes, std::string* error, ReadStep* step) {
  auto fail = [&](ReadStep failed, std::string text) {
    if (error) *error = std::move(text);
    if (step) *step = failed;
    return -1;
  };
  // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(ReadStep::Open, errnoText("open " + path));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const std::string text = errnoText("stat " + path);
    ::close(fd);
    return fail(ReadStep::Open, text);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(ReadStep::Open, "open " + path + ": not a regular file");
  }
  if (maxBytes != 0 && static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return fail(ReadStep::Read,
                "read " + path + ": file larger than " + std::to_string(maxBytes) + " bytes");
  }
  // Reads of the regular file block as usual from here on.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (error) error->clear();
  if (step) *step = ReadStep::None;
  return fd;
}

std::string ReadAll(const std::string& path, std::string* error, std::size_t maxBytes,
                    ReadStep* step) {
  const int fd = OpenRegular(path, maxBytes, error, step);
  if (fd < 0) return "";
  auto fail = [&](std::string text) {
    ::close(fd);
    if (error) *error = std::move(text);
    if (step) *step = ReadStep::Read;
    return std::string();
  };
  std::string out;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  // The file may grow while it is read: the limit holds for what is read, too.
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errnoText("read " + path));
    }
    out.append(buffer, static_cast<std::size_t>(n));
    if (maxBytes != 0 && out.size() > maxBytes) {
      return fail("read " + path + ": file larger than " + std::to_string(maxBytes) + " bytes");
    }
  }
  ::close(fd);
  return out;
}

bool Exists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace quorvane::utils::file
