/*
 * Computes digests, HMACs and CRC-32 values of a text or a file, with several algorithms fed from
 * a single read of the data. MakePlan checks the options and creates one Hasher per algorithm;
 * HashBytes or HashDescriptor passes the data to each of them, and Finish encodes the results.
 * HashPath opens the file for HashDescriptor. The Hash service numbers its file runs, so that a
 * new run or CancelFile can stop an older one while FileProgress reads the shared progress.
 * Failures come back as an error code with a detail, not as exceptions.
 */
#include "hash/hash.h"

#include <fcntl.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace quorvane::hash {

namespace {

// Page names and the names OpenSSL knows them by.
struct AlgorithmName {
  const char* name;
  const char* openssl;  // nullptr: CRC-32, computed with zlib
};
// The order of this table is the order of the results and of Algorithms(), whatever order a caller
// asks in.
constexpr std::array<AlgorithmName, 10> kAlgorithms{{
    {"MD5", "MD5"},
    {"SHA-1", "SHA1"},
    {"SHA-224", "SHA224"},
    {"SHA-256", "SHA256"},
    {"SHA-384", "SHA384"},
    {"SHA-512", "SHA512"},
    {"SHA3-256", "SHA3-256"},
    {"SHA3-512", "SHA3-512"},
    {"BLAKE2b-512", "BLAKE2B-512"},
    {"CRC-32", nullptr},
}};

// 1,048,576 bytes per read; also the longest stretch between two checks for cancellation.
constexpr std::size_t kChunk = 1 << 20;

// These deleters let unique_ptr release the OpenSSL objects, also when a constructor throws
// halfway.
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct MacCtxFree {
  void operator()(EVP_MAC_CTX* c) const { EVP_MAC_CTX_free(c); }
};
struct MacFree {
  void operator()(EVP_MAC* m) const { EVP_MAC_free(m); }
};
struct MdFree {
  void operator()(EVP_MD* m) const { EVP_MD_free(m); }
};

// One running digest, plain, keyed or a CRC.
class Hasher {
 public:
  virtual ~Hasher() = default;
  // May be called many times with consecutive parts of the data, followed by one call of Final.
  virtual void Update(const unsigned char* data, std::size_t size) = 0;
  virtual std::string Final() = 0;  // raw bytes
};

class DigestHasher : public Hasher {
 public:
  // A fetch gives null when OpenSSL's loaded providers lack the algorithm. The name thrown here
  // becomes the detail of the "algorithm" error.
  explicit DigestHasher(const char* name)
      : md_(EVP_MD_fetch(nullptr, name, nullptr)), ctx_(EVP_MD_CTX_new()) {
    if (!md_ || !ctx_ || EVP_DigestInit_ex2(ctx_.get(), md_.get(), nullptr) != 1)
      throw std::runtime_error(name);
  }
  void Update(const unsigned char* data, std::size_t size) override {
    EVP_DigestUpdate(ctx_.get(), data, size);
  }
  std::string Final() override {
    // Sized for the largest digest and then cut to what was written, for example 32 bytes for
    // SHA-256.
    std::string out(EVP_MAX_MD_SIZE, '\0');
    unsigned int size = 0;
    EVP_DigestFinal_ex(ctx_.get(), reinterpret_cast<unsigned char*>(out.data()), &size);
    out.resize(size);
    return out;
  }

 private:
  std::unique_ptr<EVP_MD, MdFree> md_;
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx_;
};

class HmacHasher : public Hasher {
 public:
  HmacHasher(const char* digest, const std::string& key)
      : mac_(EVP_MAC_fetch(nullptr, "HMAC", nullptr)) {
    if (!mac_) throw std::runtime_error("HMAC");
    ctx_.reset(EVP_MAC_CTX_new(mac_.get()));
    // A local copy, since the parameter takes a pointer to non-const characters. It has to live
    // until EVP_MAC_init has read it.
    std::string name = digest;
    // The length 0 tells OpenSSL to measure the terminated string itself.
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, name.data(), 0),
                           OSSL_PARAM_construct_end()};
    // An empty key is a valid HMAC key; OpenSSL wants a non-null pointer for it.
    static const unsigned char empty = 0;
    const auto* k = key.empty() ? &empty : reinterpret_cast<const unsigned char*>(key.data());
    if (!ctx_ || EVP_MAC_init(ctx_.get(), k, key.size(), params) != 1)
      throw std::runtime_error(digest);
  }
  void Update(const unsigned char* data, std::size_t size) override {
    EVP_MAC_update(ctx_.get(), data, size);
  }
  std::string Final() override {
    std::string out(EVP_MAX_MD_SIZE, '\0');
    std::size_t size = 0;
    EVP_MAC_final(ctx_.get(), reinterpret_cast<unsigned char*>(out.data()), &size, out.size());
    out.resize(size);
    return out;
  }

 private:
  std::unique_ptr<EVP_MAC, MacFree> mac_;
  std::unique_ptr<EVP_MAC_CTX, MacCtxFree> ctx_;
};

class CrcHasher : public Hasher {
 public:
  void Update(const unsigned char* data, std::size_t size) override {
    // zlib takes at most 4 GiB at once.
    while (size > 0) {
      // Takes at most 1 GiB per round, which fits zlib's uInt length; 2.5 GiB are handled in three
      // rounds, the CRC carried from one to the next.
      const auto n = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
      crc_ = crc32(crc_, data, n);
      data += n;
      size -= n;
    }
  }
  std::string Final() override {
    std::string out(4, '\0');
    // Highest byte first, so that the hex form reads like the number: 0xCBF43926 becomes the bytes
    // CB F4 39 26.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((crc_ >> (24 - 8 * i)) & 0xff);
    return out;
  }

 private:
  // Called with Z_NULL, crc32 returns the initial value to start from.
  uLong crc_ = crc32(0L, Z_NULL, 0);
};

std::string Encode(const std::string& raw, const std::string& format) {
  if (format == "base64") {
    // Base64 turns every 3 bytes, the last group padded, into 4 characters: 32 bytes need 4 * 11 =
    // 44. The extra byte takes the terminating zero that EVP_EncodeBlock writes, and the resize
    // removes it.
    std::string out(4 * ((raw.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(raw.data()),
                                  static_cast<int>(raw.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
  }
  // Anything but "HEX" gives small letters here; MakePlan has already rejected unknown formats.
  const char* digits = format == "HEX" ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(raw.size() * 2);
  // The unsigned type keeps both indexes within 0 to 15; a negative char would shift to a negative
  // index.
  for (const unsigned char c : raw) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 0xf]);
  }
  return out;
}

// Accepts separators and one leading "0x": "0x4A:6f" gives the two bytes 4A and 6F. An empty text
// succeeds with an empty result. After a false return the output may be partly filled and is not
// to be used.
bool DecodeHex(const std::string& text, std::string& out) {
  std::string digits;
  for (const char c : text) {
    if (c == ' ' || c == ':' || c == '\n' || c == '\r' || c == '\t') continue;  // pasted forms
    digits.push_back(c);
  }
  // Checked after the separators are gone, so blanks before the prefix do not hide it.
  if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    digits.erase(0, 2);
  if (digits.size() % 2 != 0) return false;
  out.clear();
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    int value = 0;
    for (std::size_t k = i; k < i + 2; ++k) {
      const char c = digits[k];
      int v;
      if (c >= '0' && c <= '9') {
        v = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        v = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        v = c - 'A' + 10;
      } else {
        return false;
      }
      // The first digit moves up four bits when the second arrives: "4A" gives 4, then 4 * 16 + 10
      // = 74.
      value = value * 16 + v;
    }
    out.push_back(static_cast<char>(value));
  }
  return true;
}

struct Plan {
  // Runs parallel to hashers: the name at a position belongs to the hasher at the same position.
  std::vector<std::string> names;
  std::vector<std::unique_ptr<Hasher>> hashers;
  HashResult failure;  // error set when the options cannot be used
};

// Checks format, then key, then algorithms, and reports the first problem in that order. A Hasher
// constructor may throw from here, which the callers turn into an "algorithm" error.
Plan MakePlan(const HashOptions& options) {
  Plan plan;
  if (options.format != "hex" && options.format != "HEX" && options.format != "base64") {
    plan.failure = {{}, "format", options.format};
    return plan;
  }
  std::string key;
  if (options.keyEncoding == "hex") {
    if (!DecodeHex(options.key, key)) {
      plan.failure = {{}, "key", "hex"};
      return plan;
    }
  } else if (options.keyEncoding == "text") {
    key = options.key;
  } else {
    plan.failure = {{}, "key", options.keyEncoding};
    return plan;
  }
  // A non-empty key switches to HMAC by itself; the hmac flag is needed only to ask for an HMAC
  // with an empty key.
  const bool keyed = options.hmac || !options.key.empty();
  std::vector<std::string> wanted = options.algorithms;
  // An empty selection means every algorithm of the table.
  if (wanted.empty()) {
    for (const auto& a : kAlgorithms) wanted.emplace_back(a.name);
  }
  // The page's order, whatever order they were asked in.
  for (const auto& a : kAlgorithms) {
    bool asked = false;
    // Asks whether the name occurs at all, so a name given twice still produces one digest.
    for (const auto& w : wanted) asked = asked || w == a.name;
    if (!asked) continue;
    if (a.openssl == nullptr) {
      // Left out without an error: a keyed request for all algorithms returns nine digests instead
      // of ten.
      if (keyed) continue;  // a CRC takes no key
      plan.hashers.push_back(std::make_unique<CrcHasher>());
    } else if (keyed) {
      plan.hashers.push_back(std::make_unique<HmacHasher>(a.openssl, key));
    } else {
      plan.hashers.push_back(std::make_unique<DigestHasher>(a.openssl));
    }
    plan.names.emplace_back(a.name);
  }
  // One unknown name rejects the whole request, so a caller does not receive a partial result that
  // looks complete.
  for (const auto& w : wanted) {
    bool known = false;
    for (const auto& a : kAlgorithms) known = known || w == a.name;
    if (!known) {
      plan.hashers.clear();
      plan.names.clear();
      plan.failure = {{}, "algorithm", w};
      return plan;
    }
  }
  return plan;
}

// Final ends each digest, so a plan can be finished only once.
HashResult Finish(Plan& plan, const std::string& format) {
  HashResult result;
  for (std::size_t i = 0; i < plan.hashers.size(); ++i) {
    result.digests.push_back({plan.names[i], Encode(plan.hashers[i]->Final(), format)});
  }
  return result;
}

}  // namespace

const std::vector<std::string>& Algorithms() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& a : kAlgorithms) n.emplace_back(a.name);
    return n;
  }();
  return names;
}

HashResult HashBytes(const std::string& bytes, const HashOptions& options) {
  try {
    Plan plan = MakePlan(options);
    if (!plan.failure.error.empty()) return plan.failure;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (auto& h : plan.hashers) h->Update(data, bytes.size());
    return Finish(plan, options.format);
  } catch (const std::exception& e) {
    return {{}, "algorithm", e.what()};
  }
}

// Reads from the descriptor's current position to its end and leaves closing it to the caller.
// Both callbacks may be empty.
HashResult HashDescriptor(int fd, const HashOptions& options,
                          const std::function<void(std::size_t)>& onChunk,
                          const std::function<bool()>& cancelled) {
  try {
    Plan plan = MakePlan(options);
    if (!plan.failure.error.empty()) return plan.failure;
    std::vector<unsigned char> buffer(kChunk);
    for (;;) {
      if (cancelled && cancelled()) return {{}, "cancelled", ""};
      const ssize_t n = read(fd, buffer.data(), buffer.size());
      if (n < 0) {
        // A read interrupted by a signal is repeated, after another look at the cancellation.
        if (errno == EINTR) continue;
        return {{}, "read", std::strerror(errno)};
      }
      if (n == 0) break;
      for (auto& h : plan.hashers) h->Update(buffer.data(), static_cast<std::size_t>(n));
      // Reported after the hashers took the chunk, so progress counts hashed bytes.
      if (onChunk) onChunk(static_cast<std::size_t>(n));
    }
    return Finish(plan, options.format);
  } catch (const std::exception& e) {
    return {{}, "algorithm", e.what()};
  }
}

HashResult HashPath(const std::string& path, const HashOptions& options,
                    const std::function<void(std::uint64_t, std::uint64_t)>& onProgress,
                    const std::function<bool()>& cancelled) {
  // Opened without blocking so that a FIFO cannot hold the call; only regular files are read.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {{}, "open", std::strerror(errno)};
  struct stat st {};
  // Examines the opened descriptor, not the path, so the check applies to the very file that is
  // read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return {{}, "notRegular", path};
  }
  // Clears only the non-blocking flag and keeps the others, as the reads that follow should wait
  // for data.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // The size at opening; a file that grows meanwhile can make the bytes done exceed it.
  const auto total = static_cast<std::uint64_t>(st.st_size);
  std::uint64_t done = 0;
  // Announces the total before the first chunk has been read.
  if (onProgress) onProgress(0, total);
  HashResult result = HashDescriptor(
      fd, options,
      [&](std::size_t n) {
        done += n;
        if (onProgress) onProgress(done, total);
      },
      cancelled);
  close(fd);
  return result;
}

HashResult Hash::Text(const std::string& text, const HashOptions& options) const {
  return HashBytes(text, options);
}

HashResult Hash::File(const std::string& path, const HashOptions& options) {
  std::uint64_t run;
  {
    std::lock_guard lock(mutex_);
    // A new file supersedes the one in progress.
    cancelledRun_ = runId_;
    // With run 3 in progress, cancelledRun_ becomes 3 and the new run is 4: the old one sees 3 >=
    // 3 and stops, the new one sees 3 < 4 and goes on.
    run = ++runId_;
    progress_ = {0, 0, true};
  }
  // Runs without the lock, because the progress callback takes it and FileProgress and CancelFile
  // must get through meanwhile.
  auto result = HashPath(
      path, options,
      [&](std::uint64_t done, std::uint64_t total) {
        std::lock_guard lock(mutex_);
        // A superseded run may still finish a chunk; this keeps it from overwriting the progress
        // of the newer run.
        if (runId_ == run) progress_ = {done, total, true};
      },
      [&] { return cancelledRun_.load() >= run; });
  std::lock_guard lock(mutex_);
  if (runId_ == run) progress_.running = false;
  return result;
}

Progress Hash::FileProgress() const {
  std::lock_guard lock(mutex_);
  return progress_;
}

void Hash::CancelFile() {
  std::lock_guard lock(mutex_);
  // Marks the latest run and all before it. When nothing is running this does not affect the next
  // file, which gets a higher number.
  cancelledRun_ = runId_;
}

void to_json(bridge::Json& j, const Digest& d) {
  j = bridge::Json{{"algorithm", d.algorithm}, {"value", d.value}};
}

void to_json(bridge::Json& j, const HashResult& r) {
  j = bridge::Json{{"digests", r.digests}, {"error", r.error}, {"detail", r.detail}};
}

void to_json(bridge::Json& j, const Progress& p) {
  j = bridge::Json{{"done", p.done}, {"total", p.total}, {"running", p.running}};
}

// Members that are absent keep the value already in the options. A member that is present, even as
// null, must have the right type.
void from_json(const bridge::Json& j, HashOptions& o) {
  if (!j.is_object()) throw std::invalid_argument("hash options must be an object");
  auto text = [&](const char* key, std::string& out) {
    if (!j.contains(key)) return;
    if (!j.at(key).is_string()) throw std::invalid_argument(std::string(key) + " must be a string");
    out = j.at(key).get<std::string>();
  };
  if (j.contains("algorithms")) {
    const auto& list = j.at("algorithms");
    if (!list.is_array()) throw std::invalid_argument("algorithms must be an array");
    for (const auto& a : list) {
      if (!a.is_string()) throw std::invalid_argument("algorithms must be strings");
      // Appends to the list; names are not checked here but in MakePlan.
      o.algorithms.push_back(a.get<std::string>());
    }
  }
  text("key", o.key);
  text("keyEncoding", o.keyEncoding);
  text("format", o.format);
  if (j.contains("hmac")) {
    if (!j.at("hmac").is_boolean()) throw std::invalid_argument("hmac must be a boolean");
    o.hmac = j.at("hmac").get<bool>();
  }
}

void Bind(bridge::Registry& registry, Hash& service) {
  registry.Bind("hash", "Hash", "Text", &Hash::Text, service);
  registry.Bind("hash", "Hash", "File", &Hash::File, service);
  registry.Bind("hash", "Hash", "FileProgress", &Hash::FileProgress, service);
  registry.Bind("hash", "Hash", "CancelFile", &Hash::CancelFile, service);
}

}  // namespace quorvane::hash
