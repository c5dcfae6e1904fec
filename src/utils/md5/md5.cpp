/*
 * Hashes a file in pieces of up to 64 KiB, so memory use does not grow with its size; a failed
 * open or read gives an empty string.
 */
#include "utils/md5/md5.h"

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace quorvane::utils::md5 {

std::string Md5(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  CryptoPP::Weak::MD5 digest;
  std::vector<unsigned char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before any byte arrived, so retrying loses nothing.
      if (errno == EINTR) continue;
      ::close(fd);
      return "";
    }
    digest.Update(buffer.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  unsigned char sum[CryptoPP::Weak::MD5::DIGESTSIZE];
  digest.Final(sum);
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(2 * sizeof sum);
  for (unsigned char b : sum) {
    // High half first, so byte 0x3F becomes "3F".
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

}  // namespace quorvane::utils::md5
