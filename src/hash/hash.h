#pragma once
// The Hash bound service: digests and checksums of a text or of a file, several
// algorithms in one pass, optionally keyed (HMAC). Files are read here in chunks, never
// whole, with progress the page polls and a cancel.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/registry.h"

namespace quorvane::hash {

// The algorithms in the order the page lists them.
const std::vector<std::string>& Algorithms();

struct HashOptions {
  std::vector<std::string> algorithms;  // empty: all of them
  std::string key;                      // non-empty: HMAC with this key (CRC-32 is then left out)
  std::string keyEncoding = "text";     // "text" (UTF-8 bytes) or "hex"
  std::string format = "hex";           // "hex", "HEX" or "base64"
  bool hmac = false;                    // HMAC even with an empty key (a valid HMAC key)
};

struct Digest {
  std::string algorithm;
  std::string value;
};

// A failure leaves digests empty; error is a code the pages translate: "algorithm",
// "key", "format", "notRegular", "open", "read", "cancelled"; detail says more (the
// system's message, the unknown name).
struct HashResult {
  std::vector<Digest> digests;
  std::string error;
  std::string detail;
};

struct Progress {
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  bool running = false;
};

// Hashes bytes with the options.
HashResult HashBytes(const std::string& bytes, const HashOptions& options);

// Hashes what can be read from a descriptor until its end, reporting each chunk's
// bytes to onChunk (may be empty) and stopping when cancelled() turns true.
HashResult HashDescriptor(int fd, const HashOptions& options,
                          const std::function<void(std::size_t)>& onChunk,
                          const std::function<bool()>& cancelled);

// Hashes a regular file (a device, FIFO or folder is refused before it is read).
HashResult HashPath(const std::string& path, const HashOptions& options,
                    const std::function<void(std::uint64_t done, std::uint64_t total)>& onProgress,
                    const std::function<bool()>& cancelled);

class Hash {
 public:
  HashResult Text(const std::string& text, const HashOptions& options) const;
  // One file at a time: a new call cancels the one in progress.
  HashResult File(const std::string& path, const HashOptions& options);
  Progress FileProgress() const;
  void CancelFile();

 private:
  mutable std::mutex mutex_;
  Progress progress_;
  std::uint64_t runId_ = 0;
  std::atomic<std::uint64_t> cancelledRun_{0};
};

void to_json(bridge::Json& j, const Digest& d);
void to_json(bridge::Json& j, const HashResult& r);
void to_json(bridge::Json& j, const Progress& p);
void from_json(const bridge::Json& j, HashOptions& o);

void Bind(bridge::Registry& registry, Hash& service);

}  // namespace quorvane::hash

QUORVANE_BRIDGE_RECORD(quorvane::hash::HashOptions, "hash.HashOptions");
QUORVANE_BRIDGE_RECORD(quorvane::hash::HashResult, "hash.HashResult");
QUORVANE_BRIDGE_RECORD(quorvane::hash::Progress, "hash.Progress");
