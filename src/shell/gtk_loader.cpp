#include "shell/gtk_loader.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "utils/runtimes/runtimes.h"

extern "C" {
extern const char qv_gtk_module[];
extern const char qv_gtk_module_end[];
}

namespace quorvane::shell {

std::unique_ptr<Shell> LoadGtkShell(const AssetLookup& assets, const Environment& env, std::string* error) {
  // The module's bytes live in the executable; the loader needs a file, so they are
  // handed over through an anonymous in-memory file.
  int fd = ::memfd_create("quorvane-gtk", MFD_CLOEXEC);
  if (fd < 0) {
    *error = std::string("memfd_create: ") + std::strerror(errno);
    return nullptr;
  }
  const char* p = qv_gtk_module;
  std::size_t left = static_cast<std::size_t>(qv_gtk_module_end - qv_gtk_module);
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = std::string("write module: ") + std::strerror(errno);
      ::close(fd);
      return nullptr;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The copy inside the executable is no longer needed.
  utils::runtimes::ReleaseCleanPages(qv_gtk_module, static_cast<std::size_t>(qv_gtk_module_end - qv_gtk_module));

  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  // The module stays loaded for the life of the process.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ::close(fd);
  if (!handle) {
    const char* why = ::dlerror();
    *error = why ? why : "dlopen failed";
    return nullptr;
  }
  using Factory = Shell* (*)(const AssetLookup*, const Environment*);
  auto factory = reinterpret_cast<Factory>(::dlsym(handle, "quorvane_new_gtk_shell"));
  if (!factory) {
    *error = "the window module has no entry point";
    return nullptr;
  }
  return std::unique_ptr<Shell>(factory(&assets, &env));
}

}  // namespace quorvane::shell
