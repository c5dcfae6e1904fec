// Fuzz target for the entry handling of DeCompress: archives of entries with names,
// kinds and contents chosen by the input, sometimes cut short or with flipped bytes,
// are unpacked below a prefix. Whatever happens, nothing may appear outside the prefix
// and nothing but regular files and folders may be created.
//
// Built with QUORVANE_LIBFUZZER (clang, -fsanitize=fuzzer) it is a libFuzzer target;
// otherwise it is a test that feeds a few thousand seeded random inputs through it.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "support/temp_home.h"
#include "utils/tarzip/tarzip.h"

namespace {

namespace fs = std::filesystem;
using quorvane::testing::TarEntry;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  bool Done() const { return pos_ >= size_; }
  std::string Bytes(std::size_t most) {
    std::size_t length = Byte() % (most + 1);
    std::string out;
    while (out.size() < length && pos_ < size_) out.push_back(static_cast<char>(data_[pos_++]));
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

constexpr const char* kPieces[] = {"/",   "..", ".",  "a", "b",     "/..",
                                   "../", "./", "//", "é", "x.txt", "-"};
constexpr unsigned kKinds[] = {AE_IFREG, AE_IFREG, AE_IFREG, AE_IFDIR,
                               AE_IFLNK, AE_IFCHR, AE_IFBLK, AE_IFIFO};

// False when something was created outside the prefix, or something other than a file
// or folder was created.
bool UnpackOnce(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  std::vector<TarEntry> entries;
  const int count = 1 + in.Byte() % 5;
  for (int i = 0; i < count && !in.Done(); ++i) {
    TarEntry entry;
    const int pieces = 1 + in.Byte() % 5;
    for (int p = 0; p < pieces; ++p) {
      const std::uint8_t pick = in.Byte();
      entry.name += pick < 240 ? std::string(kPieces[pick % std::size(kPieces)]) : in.Bytes(6);
    }
    entry.type = kKinds[in.Byte() % std::size(kKinds)];
    if (entry.type == AE_IFLNK) entry.linkTarget = in.Byte() & 1 ? "/etc/passwd" : "../../x";
    if (entry.type == AE_IFREG && (in.Byte() & 7) == 0 && !entries.empty()) {
      entry.hardLinkTo = entries.front().name;
    }
    if (entry.type == AE_IFREG) entry.content = in.Bytes(64);
    entries.push_back(entry);
  }
  std::string archive = quorvane::testing::MakeTar(entries);
  const std::uint8_t damage = in.Byte();
  if (damage % 4 == 1) archive.resize(archive.size() * in.Byte() / 256);
  if (damage % 4 == 2 && !archive.empty())
    archive[in.Byte() * archive.size() / 256] ^= in.Byte() | 1;

  quorvane::testing::TempDir dir;
  const std::string path = dir / "x.tar.gz";
  quorvane::testing::WriteFile(path, archive);
  const std::string prefix = dir / "out/t";
  (void)quorvane::utils::tarzip::DeCompress(path, prefix);

  for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
    const std::string p = e.path().string();
    if (p == path || p == dir / "out") continue;
    if (p.compare(0, prefix.size(), prefix) != 0) return false;
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return false;
    if (S_ISREG(st.st_mode) && st.st_nlink != 1) return false;
  }
  return true;
}

}  // namespace

#ifdef QUORVANE_LIBFUZZER

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!UnpackOnce(data, size)) __builtin_trap();
  return 0;
}

#else

#include <gtest/gtest.h>

#include <random>

TEST(FuzzDeCompress, NothingLeavesThePrefix) {
  std::mt19937 random(1729);
  std::vector<std::uint8_t> data;
  for (int run = 0; run < 600; ++run) {
    data.resize(random() % 300);
    for (std::uint8_t& b : data) b = static_cast<std::uint8_t>(random());
    ASSERT_TRUE(UnpackOnce(data.data(), data.size())) << "run " << run;
  }
}

#endif
