#include "utils/module/embedded.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "utils/runtimes/runtimes.h"

namespace quorvane::utils::module {

void* OpenEmbedded(const char* name, const char* begin, const char* end, std::string* error) {
  int fd = ::memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) {
    *error = std::string("memfd_create: ") + std::strerror(errno);
    return nullptr;
  }
  const char* p = begin;
  std::size_t left = static_cast<std::size_t>(end - begin);
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = std::string("write ") + name + ": " + std::strerror(errno);
      ::close(fd);
      return nullptr;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The copy the bytes came from is no longer needed.
  runtimes::ReleaseCleanPages(begin, static_cast<std::size_t>(end - begin));

  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    *error = why ? why : "dlopen failed";
    ::close(fd);
  }
  // An opened module keeps its descriptor: the loader knows a loaded object by its path,
  // and would hand this one out again for a later module given the same descriptor
  // number, as a closed descriptor's number is given out again.
  return handle;
}

}  // namespace quorvane::utils::module
