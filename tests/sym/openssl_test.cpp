// Our ciphertexts against the openssl command line on the same key, IV and padded input:
// ciphertexts are exchanged with other tools, so they must be the standard ones.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bridge/json.h"
#include "sym/factory/factory.h"
#include "sym/sym.h"
#include "test_util.h"

extern char** environ;

namespace quorvane::sym {
namespace {

namespace fs = std::filesystem;
using testing::Hex;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "qv-sym-openssl-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Runs a program found on the search path, without a shell, with both output streams
// sent to `log`. Returns the exit status, or -1 when it could not be started.
int Run(const std::vector<std::string>& args, const fs::path& log) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct OpensslResult {
  bool available = false;  // false: openssl is missing or lacks the cipher
  std::string output;      // the ciphertext when available
  std::string why;         // the reason when not
};

// `openssl enc -e -nopad` of `input` with the given cipher, key and IV (IV empty for ECB
// and RC4). The legacy provider is loaded for DES, Blowfish, CAST5 and RC4; an openssl
// without it (or without the cipher) makes the case unavailable, any other failure is
// reported as output "" with the reason.
OpensslResult OpensslEncrypt(const std::string& cipher, const std::string& key,
                             const std::string& iv, const std::string& input) {
  TempDir dir;
  const fs::path in = dir.path() / "in.bin", out = dir.path() / "out.bin",
                 log = dir.path() / "log.txt";
  WriteFile(in, input);
  std::vector<std::string> args = {"openssl", "enc",       "-e",        "-" + cipher, "-provider",
                                   "legacy",  "-provider", "default",   "-nopad",     "-K",
                                   Hex(key),  "-in",       in.string(), "-out",       out.string()};
  if (!iv.empty()) {
    args.push_back("-iv");
    args.push_back(Hex(iv));
  }
  OpensslResult result;
  const int status = Run(args, log);
  const std::string messages = ReadFile(log);
  if (status == -1) {
    result.why = "cannot run openssl";
    return result;
  }
  if (status != 0) {
    result.why = messages;
    const bool unsupported = messages.find("Unknown cipher") != std::string::npos ||
                             messages.find("unsupported") != std::string::npos ||
                             messages.find("Error setting cipher") != std::string::npos ||
                             messages.find("load provider") != std::string::npos;
    result.available = !unsupported;
    return result;
  }
  result.available = true;
  result.output = ReadFile(out);
  return result;
}

struct Case {
  const char* algorithm;  // our name
  int keySize;            // key length in bytes (AES's key size argument)
  const char* mode;       // our mode name
  const char* openssl;    // openssl's cipher name
  std::size_t blockSize;  // 0 for RC4
};

const Case kCases[] = {
    {"AES", 16, "ECB", "aes-128-ecb", 16},  {"AES", 16, "CBC", "aes-128-cbc", 16},
    {"AES", 16, "CFB", "aes-128-cfb", 16},  {"AES", 16, "OFB", "aes-128-ofb", 16},
    {"AES", 16, "CTR", "aes-128-ctr", 16},  {"AES", 16, "GCM", "aes-128-ecb", 16},
    {"AES", 24, "ECB", "aes-192-ecb", 16},  {"AES", 24, "CBC", "aes-192-cbc", 16},
    {"AES", 24, "CFB", "aes-192-cfb", 16},  {"AES", 24, "OFB", "aes-192-ofb", 16},
    {"AES", 24, "CTR", "aes-192-ctr", 16},  {"AES", 32, "ECB", "aes-256-ecb", 16},
    {"AES", 32, "CBC", "aes-256-cbc", 16},  {"AES", 32, "CFB", "aes-256-cfb", 16},
    {"AES", 32, "OFB", "aes-256-ofb", 16},  {"AES", 32, "CTR", "aes-256-ctr", 16},
    {"DES", 8, "ECB", "des-ecb", 8},        {"DES", 8, "CBC", "des-cbc", 8},
    {"DES", 8, "CFB", "des-cfb", 8},        {"DES", 8, "OFB", "des-ofb", 8},
    {"3DES", 24, "ECB", "des-ede3", 8},     {"3DES", 24, "CBC", "des-ede3-cbc", 8},
    {"3DES", 24, "CFB", "des-ede3-cfb", 8}, {"3DES", 24, "OFB", "des-ede3-ofb", 8},
    {"Blowfish", 16, "ECB", "bf-ecb", 8},   {"Blowfish", 16, "CBC", "bf-cbc", 8},
    {"Blowfish", 16, "CFB", "bf-cfb", 8},   {"Blowfish", 16, "OFB", "bf-ofb", 8},
    {"CAST5", 16, "ECB", "cast5-ecb", 8},   {"CAST5", 16, "CBC", "cast5-cbc", 8},
    {"CAST5", 16, "CFB", "cast5-cfb", 8},   {"CAST5", 16, "OFB", "cast5-ofb", 8},
    {"RC4", 16, "CBC", "rc4", 0},
};

class OpensslCrossCheck : public ::testing::TestWithParam<Case> {};

std::string RandomBytes(std::mt19937& random, std::size_t n) {
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

// Printable ASCII, so the decrypted text crosses the reply unchanged.
std::string RandomText(std::mt19937& random, std::size_t n) {
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(' ' + random() % 95);
  return out;
}

bridge::Json Call(bool encrypt, const Case& c, const std::string& text, const std::string& key,
                  const std::string& iv, const std::string& padding) {
  Sym sym;
  const std::string reply =
      encrypt ? sym.Encrypt(c.algorithm, text, key, c.keySize, iv, c.mode, padding, "utf8", "hex")
              : sym.Decrypt(c.algorithm, text, key, c.keySize, iv, c.mode, padding, "utf8", "hex");
  return bridge::Json::parse(reply);
}

TEST_P(OpensslCrossCheck, SameCiphertextBothWays) {
  const Case& c = GetParam();
  std::mt19937 random(static_cast<unsigned>(std::hash<std::string>()(c.openssl)) + c.keySize);
  const std::string key = RandomBytes(random, c.keySize);
  const std::string iv = c.blockSize == 0 ? "" : RandomBytes(random, c.blockSize);
  const bool usesIv = c.blockSize != 0 && std::string(c.openssl).find("ecb") == std::string::npos &&
                      std::string(c.openssl) != "des-ede3";
  for (std::size_t length : {0, 5, 16, 37}) {
    const std::string plain = RandomText(random, length);
    const std::string padded =
        c.blockSize == 0 ? plain : factory::PKCS7Padding(plain, static_cast<int>(c.blockSize));
    const OpensslResult expected = OpensslEncrypt(c.openssl, key, usesIv ? iv : "", padded);
    if (!expected.available) GTEST_SKIP() << "openssl lacks " << c.openssl << ": " << expected.why;
    ASSERT_EQ(expected.why, "") << c.openssl;

    const bridge::Json encrypted = Call(true, c, plain, key, iv, "PKCS7");
    ASSERT_TRUE(encrypted["success"].get<bool>()) << encrypted.dump();
    EXPECT_EQ(encrypted["message"].get<std::string>(), Hex(expected.output))
        << c.openssl << " length " << length;

    const bridge::Json decrypted = Call(false, c, Hex(expected.output), key, iv, "PKCS7");
    ASSERT_TRUE(decrypted["success"].get<bool>()) << decrypted.dump();
    EXPECT_EQ(Hex(decrypted["message"].get<std::string>()), Hex(plain));
  }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(info.param.algorithm) + "_" + std::to_string(info.param.keySize) +
                     "_" + info.param.mode;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Ciphers, OpensslCrossCheck, ::testing::ValuesIn(kCases), CaseName);

// Key fitting meets openssl's own zero-filling: the page's default key "9572" is AES-128
// with twelve zero bytes, a 16-byte 3DES key gets a zero K3, and with key size 16 a 32-byte
// AES key is AES-256.
TEST(OpensslKeyFitting, FittedKeysAreTheStandardOnes) {
  struct Fit {
    const char* algorithm;
    std::string key;
    int keySize;
    const char* openssl;
    std::string opensslKey;
  } fits[] = {
      {"AES", "9572", 16, "aes-128-cbc", std::string("9572") + std::string(12, '\0')},
      {"3DES", "0123456789abcdef", 0, "des-ede3-cbc",
       std::string("0123456789abcdef") + std::string(8, '\0')},
      {"AES", std::string(32, 'K'), 16, "aes-256-cbc", std::string(32, 'K')},
      {"DES", "twelve chars", 0, "des-cbc", "twelve c"},
  };
  for (const Fit& f : fits) {
    const std::size_t blockSize = std::string(f.algorithm) == "AES" ? 16 : 8;
    const std::string iv = std::string("9572") + std::string(blockSize - 4, '\0');
    const OpensslResult expected =
        OpensslEncrypt(f.openssl, f.opensslKey, iv, factory::PKCS7Padding("12345678", blockSize));
    if (!expected.available) GTEST_SKIP() << "openssl lacks " << f.openssl << ": " << expected.why;
    ASSERT_EQ(expected.why, "");
    Sym sym;
    const bridge::Json reply = bridge::Json::parse(sym.Encrypt(
        f.algorithm, "12345678", f.key, f.keySize, "9572", "CBC", "PKCS5", "utf8", "hex"));
    EXPECT_EQ(reply["message"].get<std::string>(), Hex(expected.output)) << f.openssl;
  }
}

// CTR without padding keeps the plaintext's length, like openssl's CTR.
TEST(OpensslKeyFitting, CtrWithoutPaddingMatches) {
  const std::string key(16, 'k'), iv(16, 'i'), plain = "12345";
  const OpensslResult expected = OpensslEncrypt("aes-128-ctr", key, iv, plain);
  if (!expected.available) GTEST_SKIP() << expected.why;
  Sym sym;
  const bridge::Json reply = bridge::Json::parse(
      sym.Encrypt("AES", plain, key, 16, iv, "CTR", "NoPadding", "utf8", "hex"));
  EXPECT_EQ(reply["message"].get<std::string>(), Hex(expected.output));
  EXPECT_EQ(expected.output.size(), 5u);
}

}  // namespace
}  // namespace quorvane::sym
