// Digests of texts and files against Python's hashlib and zlib, HMAC against the
// vectors of RFC 4231, and the refusals of anything but a regular file.
#include "hash/hash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "support/command_output.h"

namespace quorvane::hash {
namespace {

namespace fs = std::filesystem;

using testing::CommandOutput;

// Python's digests of a file, one "NAME VALUE" line per algorithm, in the page's order.
std::string PythonDigests(const fs::path& file, const std::string& key) {
  // The key picks the mode: Python treats an empty string as false, so without a key the script
  // prints nine plain digests and a CRC-32 line, and with one it prints nine HMAC lines and no
  // CRC. The %08x keeps the leading zeros of the CRC.
  const std::string script =
      "import hashlib, hmac, sys, zlib\n"
      "data = open(sys.argv[1], 'rb').read(); key = sys.argv[2].encode()\n"
      "names = "
      "[('MD5','md5'),('SHA-1','sha1'),('SHA-224','sha224'),('SHA-256','sha256'),('SHA-384','"
      "sha384'),"
      "('SHA-512','sha512'),('SHA3-256','sha3_256'),('SHA3-512','sha3_512'),('BLAKE2b-512','"
      "blake2b')]\n"
      "for name, h in names:\n"
      "  print(name, hmac.new(key, data, h).hexdigest() if key else hashlib.new(h, "
      "data).hexdigest())\n"
      "if not key: print('CRC-32', '%08x' % zlib.crc32(data))\n";
  // The script stands between double quotes in the shell command, so it may use only single quotes
  // itself. The path and the key stand between single quotes and must not contain one.
  return CommandOutput("python3 -c \"" + script + "\" '" + file.string() + "' '" + key + "'");
}

// Gives a result the same "NAME VALUE" form as the Python script, so one string comparison covers
// names, values, order and absent algorithms. A failed result without digests becomes an empty
// string and cannot match.
std::string Lines(const HashResult& r) {
  std::string out;
  for (const auto& d : r.digests) out += d.algorithm + " " + d.value + "\n";
  return out;
}

class HashFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("qv-hash-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path Write(const std::string& name, std::size_t size) {
    // Seeding with the size makes the content repeatable: the same size gives the same bytes in
    // every run.
    std::mt19937 rng(static_cast<unsigned>(size));
    std::string data(size, '\0');
    for (auto& c : data) c = static_cast<char>(rng());
    const auto path = dir_ / name;
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the path is handed out.
    std::ofstream(path, std::ios::binary) << data;
    return path;
  }
  fs::path dir_;
};

TEST_F(HashFiles, EveryAlgorithmAgreesWithPython) {
  // Empty, shorter than a chunk, and over several chunks with a ragged end.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1000}, std::size_t{(3 << 20) + 17}}) {
    SCOPED_TRACE(size);
    const auto file = Write("data" + std::to_string(size), size);
    // Empty options must yield all ten algorithms, since the Python side prints ten lines here.
    EXPECT_EQ(Lines(HashPath(file.string(), {}, nullptr, nullptr)), PythonDigests(file, ""));
    HashOptions keyed;
    keyed.key = "s3cret";
    EXPECT_EQ(Lines(HashPath(file.string(), keyed, nullptr, nullptr)),
              PythonDigests(file, "s3cret"));
  }
}

TEST(HashText, HmacMatchesRfc4231AndFormatsAsAsked) {
  HashOptions options;
  options.algorithms = {"SHA-512", "SHA-224", "SHA-256", "SHA-384"};
  // Twenty bytes of 0x0b, the key of RFC 4231 test case 1, in hex because it is not printable
  // text.
  options.key = "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b";
  options.keyEncoding = "hex";
  const auto result = HashBytes("Hi There", options);
  ASSERT_EQ(result.error, "");
  ASSERT_EQ(result.digests.size(), 4u);  // in the page's order, not the asked one
  EXPECT_EQ(result.digests[0].algorithm, "SHA-224");
  EXPECT_EQ(result.digests[0].value, "896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22");
  EXPECT_EQ(result.digests[1].value,
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(result.digests[2].value,
            "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152"
            "e8b2fa9cb6");
  // SHA-512 was asked for first and still comes last.
  EXPECT_EQ(result.digests[3].algorithm, "SHA-512");

  // RFC 4231 test case 2: a text key.
  HashOptions text{{"SHA-256"}, "Jefe", "text", "HEX"};
  // The format "HEX" gives capital digits where "hex" gives small ones.
  EXPECT_EQ(HashBytes("what do ya want for nothing?", text).digests.at(0).value,
            "5BDCC146BF60754E6A042426089575C75A003F089D2739839DEC58B964EC3843");
  // No key and no fifth field, so these are plain digests and the CRC stays in. Base64 is made
  // from the digest's bytes, not from its hex text: the four CRC bytes become eight characters.
  HashOptions b64{{"SHA-256", "CRC-32"}, "", "text", "base64"};
  const auto plain = HashBytes("abc", b64);
  EXPECT_EQ(plain.digests.at(0).value, "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
  EXPECT_EQ(plain.digests.at(1).value, "NSRBwg==");  // CRC-32 352441c2

  // An empty key is a key: HMAC-SHA-256 with it (Python's hmac.new(b"", b"abc")), no CRC.
  HashOptions empty{{"SHA-256", "CRC-32"}, "", "text", "hex", true};
  const auto keyed = HashBytes("abc", empty);
  ASSERT_EQ(keyed.digests.size(), 1u);
  EXPECT_EQ(keyed.digests[0].value,
            "fd7adb152c05ef80dccf50a1fa4c05d5a3ec6da95575fc312ae7c5d091836351");
}

TEST(HashText, BadOptionsAreValues) {
  // Each row spoils one option, and the error names the kind of option at fault. An odd count of
  // hex digits, letters that are not hex and an unknown key encoding all count as "key".
  struct Case {
    HashOptions options;
    const char* error;
  } cases[] = {
      {{{"SHA-999"}, "", "text", "hex"}, "algorithm"},
      {{{}, "abc", "hex", "hex"}, "key"},
      {{{}, "zz", "hex", "hex"}, "key"},
      {{{}, "k", "rot13", "hex"}, "key"},
      {{{}, "", "text", "octal"}, "format"},
  };
  for (const auto& c : cases) {
    const auto r = HashBytes("x", c.options);
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(r.digests.empty());
  }
  // A CRC takes no key: with one, it is left out.
  HashOptions keyed{{"CRC-32", "MD5"}, "k", "text", "hex"};
  EXPECT_EQ(HashBytes("x", keyed).digests.size(), 1u);
}

TEST_F(HashFiles, OnlyRegularFilesAreRead) {
  const auto fifo = dir_ / "fifo";
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
  // open would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(HashPath(fifo.string(), {}, nullptr, nullptr).error,
            "notRegular");  // returns, never blocks
  // This device never reaches an end, so reading it to the end would not return.
  EXPECT_EQ(HashPath("/dev/zero", {}, nullptr, nullptr).error, "notRegular");
  EXPECT_EQ(HashPath(dir_.string(), {}, nullptr, nullptr).error, "notRegular");
  EXPECT_EQ(HashPath((dir_ / "missing").string(), {}, nullptr, nullptr).error, "open");
}

TEST_F(HashFiles, ProgressAndCancel) {
  const auto file = Write("big", 8 << 20);
  Hash service;
  std::vector<std::uint64_t> seen;
  auto result = HashPath(
      file.string(), {{"SHA-256"}, "", "text", "hex"},
      [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_EQ(total, 8u << 20);
        seen.push_back(done);
      },
      nullptr);
  EXPECT_EQ(seen.front(), 0u);
  EXPECT_EQ(seen.back(), 8u << 20);
  // One call at 0 and eight more up to 8 MiB, which agrees with a step of 1 MiB.
  EXPECT_EQ(seen.size(), 9u);

  // The progress callback drives the cancel callback: from the third progress call on, the answer
  // is to stop. No digest of the part already read may come back.
  int chunks = 0;
  result = HashPath(
      file.string(), {}, [&](std::uint64_t, std::uint64_t) { ++chunks; },
      [&] { return chunks > 2; });
  EXPECT_EQ(result.error, "cancelled");
  EXPECT_TRUE(result.digests.empty());

  // The service: a cancel from another call ends the hash in progress.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    const auto r = service.File(file.string(), {});
    // Both outcomes are right, because the hash may finish before the cancel reaches it.
    EXPECT_TRUE(r.error == "cancelled" || r.error.empty());
    // Ends the waiting loop below when the hash finished before it was ever seen running; without
    // this the loop would spin forever.
    done = true;
  });
  while (!service.FileProgress().running && !done) std::this_thread::yield();
  service.CancelFile();
  // Joining first means File has returned before the progress is read for the last time.
  worker.join();
  EXPECT_FALSE(service.FileProgress().running);
}

}  // namespace
}  // namespace quorvane::hash
