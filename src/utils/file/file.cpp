#include "utils/file/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace quorvane::utils::file {
namespace {

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string tempNameBeside(const std::string& path) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::ostringstream name;
  name << path << ".tmp-" << std::hex << rng();
  return name.str();
}

}  // namespace

std::string WriteAtomic(const std::string& path, std::string_view data, unsigned mode) {
  if (path.empty()) return "open : no such file or directory";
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
  if (::close(fd) != 0) {
    std::string err = errnoText("close " + path);
    ::unlink(temp.c_str());
    return err;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string err = errnoText("rename " + path);
    ::unlink(temp.c_str());
    return err;
  }
  return "";
}

std::string ReadAll(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = errnoText("open " + path);
    return "";
  }
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) {
    if (error) *error = "read " + path + ": input/output error";
    return "";
  }
  if (error) error->clear();
  return out.str();
}

bool Exists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace quorvane::utils::file
