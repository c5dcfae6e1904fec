#pragma once
// Small operating-system facts and process operations. One implementation file per
// platform (runtimes_linux.cpp today).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::utils::runtimes {

// Absolute path of the running executable; on failure prints the error and returns "".
std::string ExecutablePath();

struct HostInfo {
  std::string kernelVersion, platform, platformFamily, platformVersion, hostName;
};
// Host facts; each one that cannot be read is empty.
HostInfo Host();

// Platform name in lower case ("linux", "darwin", "windows") and processor architecture
// ("amd64", "arm64").
std::string Platform();
std::string Arch();
// The build's platform key, operating system and processor joined by "_" ("linux_amd64"):
// the key of this build's package in the update manifest and the "arch" of the profile.
std::string PlatformKey();

// The user's home folder, or nullopt when there is none.
std::optional<std::string> HomeDir();

// First preferred user locale as a language tag ("zh-CN", "en-US"), "" when the
// platform reports none.
std::string PreferredLocale();

// The machine identifier ("" when it cannot be read).
std::string MachineId();

// Makes the allocator hand every block of 256 KiB or more straight back to the system
// when it is freed. By default the threshold rises with each large block freed, so the
// buffers of a large call (a 50 MB text passes through several copies) stay in per-thread
// pools and the process keeps hundreds of megabytes it no longer uses. Called once at
// start, before threads exist.
void ReturnLargeBlocksToSystem();

// Unmaps the whole pages inside [data, data + size) of read-only embedded data (files
// compiled into the executable or a module). They are clean: a later read maps them again
// from their file.
void ReleaseCleanPages(const void* data, std::size_t size);

// Gives the calling thread the lowest scheduling priority, for background work that must
// not take processor time from the window (sending analytics while the window starts).
void LowerThisThreadPriority();

}  // namespace quorvane::utils::runtimes
