/*
 * Answers questions about the Linux host and the running process from environment variables,
 * /proc, /etc and system calls, and tunes the allocator, memory pages and thread priority. Nothing
 * is cached between calls, so each lookup reads its source again. Lookups with several sources try
 * them in a fixed order and stop at the first usable one. A source that cannot be read gives an
 * empty value rather than an exception.
 */
#include <fcntl.h>
#include <malloc.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>

#include "utils/runtimes/runtimes.h"

namespace quorvane::utils::runtimes {
namespace {

// The second path is a fallback, not a supplement: the loop stops after the first file that opens,
// even if keys are missing from it. When neither opens, the map is empty.
std::map<std::string, std::string> readOsRelease() {
  std::map<std::string, std::string> values;
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(path);
    if (!in) continue;
    std::string line;
    while (std::getline(in, line)) {
      auto eq = line.find('=');
      if (eq == std::string::npos || line.empty() || line[0] == '#') continue;
      std::string value = line.substr(eq + 1);
      // The size check keeps a lone quote from counting as both the opening and the closing one.
      // ID="debian" yields debian; backslash escapes inside the quotes stay as written.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
          value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
      }
      values[line.substr(0, eq)] = value;
    }
    break;
  }
  return values;
}

// "zh_CN.UTF-8@latin" -> "zh-CN"; "C" and "POSIX" are kept as they are.
std::string localeToTag(std::string value) {
  auto cut = value.find_first_of(".@");
  if (cut != std::string::npos) value.resize(cut);
  for (char& c : value) {
    if (c == '_') c = '-';
  }
  return value;
}

}  // namespace

std::string ExecutablePath() {
  std::string buf(4096, '\0');
  // readlink adds no terminator and reports only the length, so the buffer is cut to n below.
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n < 0) {
    std::cout << "readlink /proc/self/exe: " << std::strerror(errno) << "\n";
    return "";
  }
  buf.resize(static_cast<std::size_t>(n));
  // After the executable was replaced on disk the kernel marks the old inode.
  const std::string deleted = " (deleted)";
  if (buf.size() > deleted.size() &&
      buf.compare(buf.size() - deleted.size(), deleted.size(), deleted) == 0) {
    buf.resize(buf.size() - deleted.size());
  }
  return buf;
}

HostInfo Host() {
  HostInfo info;
  struct utsname uts {};
  if (::uname(&uts) == 0) {
    info.kernelVersion = uts.release;
    info.hostName = uts.nodename;
  }
  auto os = readOsRelease();
  // operator[] yields an empty string for a missing key, which gives the empty field that callers
  // expect.
  info.platform = os["ID"];
  info.platformFamily = os.count("ID_LIKE") && !os["ID_LIKE"].empty() ? os["ID_LIKE"] : os["ID"];
  info.platformVersion = os["VERSION_ID"];
  return info;
}

std::string Platform() { return "linux"; }

std::string Arch() {
#if defined(__x86_64__)
  return "amd64";
#elif defined(__aarch64__)
  return "arm64";
#elif defined(__i386__)
  return "386";
#else
  return "unknown";
#endif
}

std::string PlatformKey() { return Platform() + "_" + Arch(); }

std::optional<std::string> HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home);
  // getpwuid returns storage that later calls may overwrite, hence the copy into a string.
  if (struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
    return std::string(pw->pw_dir);
  }
  return std::nullopt;
}

std::string PreferredLocale() {
  // LANGUAGE is a colon-separated preference list and outranks the rest.
  if (const char* language = std::getenv("LANGUAGE"); language && *language) {
    std::string first(language);
    // "zh_CN:en" gives "zh_CN"; ":en" gives an empty first element, and the variables below decide
    // instead.
    first = first.substr(0, first.find(':'));
    if (!first.empty()) return localeToTag(first);
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(name); value && *value) return localeToTag(value);
  }
  return "";
}

std::string MachineId() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) return id;
  }
  return "";
}

// Setting the threshold explicitly also switches off glibc's automatic raising of it.
void ReturnLargeBlocksToSystem() { ::mallopt(M_MMAP_THRESHOLD, 256 * 1024); }

void ReleaseCleanPages(const void* data, std::size_t size) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Only whole pages: the first and last may hold other data still in use.
  const auto first = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
  // With 4096-byte pages, data at 4100 and size 10000 give first 8192 and last 12288, so one page
  // is dropped. A range without a whole page leaves last at or below first, and nothing is called.
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

void LowerThisThreadPriority() {
  // On Linux a thread's nice value is its own: the identifier is the thread's.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
}

}  // namespace quorvane::utils::runtimes
