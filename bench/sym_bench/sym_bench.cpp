// Throughput of the Sym service called directly (no bridge) against `openssl enc` on the
// same bytes, as ratios measured in one run. AES-128-CBC with PKCS#7 and base64 output, the
// page's usual settings. The Sym time includes building and serialising the reply; the
// openssl time includes its process start and file input and output, as a user of the
// command line would see it.
//
//   sym_bench [MEGABYTES...]        (default: 1 10)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "sym/sym.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Best of `runs` timings of fn, in seconds.
template <typename F>
double Best(int runs, F fn) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    fn();
    best = std::min(best, Seconds(start));
  }
  return best;
}

bool Openssl(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"openssl", "enc"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "openssl", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The message of a successful reply. The texts measured here (letters, digits and base64)
// need no JSON escapes, so the message is the reply between its fixed prefix and "}.
std::string Message(const std::string& reply) {
  static constexpr std::string_view kPrefix = R"({"success":true,"message":")";
  if (reply.compare(0, kPrefix.size(), kPrefix) != 0) return {};
  return reply.substr(kPrefix.size(), reply.size() - kPrefix.size() - 2);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1, 10};

  const std::string key = "0123456789abcdef", iv = "fedcba9876543210";
  const std::string keyHex = "30313233343536373839616263646566";
  const std::string ivHex = "66656463626139383736353433323130";
  const fs::path dir = fs::temp_directory_path() / ("qv-sym-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);

  std::printf("%-8s %-8s %12s %12s %8s\n", "size", "op", "sym MB/s", "openssl MB/s", "ratio");
  quorvane::sym::Sym sym;
  std::mt19937 random(1);
  for (int mb : sizes) {
    std::string plain(static_cast<std::size_t>(mb) << 20, '\0');
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (char& c : plain) c = kLetters[random() % 62];
    const fs::path plainFile = dir / "plain", cipherFile = dir / "cipher", outFile = dir / "out";
    std::ofstream(plainFile, std::ios::binary) << plain;

    std::string cipher;
    const double symEnc = Best(3, [&] {
      cipher = Message(sym.Encrypt("AES", plain, key, 16, iv, "CBC", "PKCS7", "utf8", "base64"));
    });
    std::string decrypted;
    const double symDec = Best(3, [&] {
      decrypted =
          Message(sym.Decrypt("AES", cipher, key, 16, iv, "CBC", "PKCS7", "utf8", "base64"));
    });
    if (decrypted != plain) {
      std::fprintf(stderr, "round trip failed\n");
      return 1;
    }
    const std::vector<std::string> common = {"-aes-128-cbc", "-K", keyHex, "-iv",
                                             ivHex,          "-a", "-A"};
    auto with = [&](std::vector<std::string> more) {
      std::vector<std::string> all = common;
      all.insert(all.end(), more.begin(), more.end());
      return all;
    };
    bool ok = true;
    const double sslEnc = Best(3, [&] {
      ok &= Openssl(with({"-e", "-in", plainFile.string(), "-out", cipherFile.string()}));
    });
    const double sslDec = Best(3, [&] {
      ok &= Openssl(with({"-d", "-in", cipherFile.string(), "-out", outFile.string()}));
    });
    if (!ok) {
      std::fprintf(stderr, "openssl failed\n");
      return 1;
    }
    const double size = mb;
    std::printf("%-8s %-8s %12.1f %12.1f %8.2f\n", (std::to_string(mb) + "MB").c_str(), "encrypt",
                size / symEnc, size / sslEnc, sslEnc / symEnc);
    std::printf("%-8s %-8s %12.1f %12.1f %8.2f\n", (std::to_string(mb) + "MB").c_str(), "decrypt",
                size / symDec, size / sslDec, sslDec / symDec);
  }
  fs::remove_all(dir);
  return 0;
}
