#include "utils/md5/md5.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/temp_home.h"

namespace quorvane::utils::md5 {
namespace {

using testing::TempDir;
using testing::WriteFile;

// The digest that coreutils' md5sum prints, upper-cased.
std::string md5sum(const std::string& path) {
  std::string out;
  if (FILE* p = ::popen(("md5sum '" + path + "'").c_str(), "r")) {
    char buffer[128];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  out = out.substr(0, 32);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

TEST(Md5, DigestsInUpperCaseHex) {
  TempDir dir;
  WriteFile(dir / "empty", "");
  EXPECT_EQ(Md5(dir / "empty"), "D41D8CD98F00B204E9800998ECF8427E");
  WriteFile(dir / "abc", "abc");
  EXPECT_EQ(Md5(dir / "abc"), "900150983CD24FB0D6963F7D28E17F72");
  // Larger than one read, not a multiple of it.
  std::string big(1000003, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + 7);
  WriteFile(dir / "big", big);
  EXPECT_EQ(Md5(dir / "big"), md5sum(dir / "big"));
}

TEST(Md5, UnreadableGivesEmptyText) {
  TempDir dir;
  EXPECT_EQ(Md5(dir / "missing"), "");
  EXPECT_EQ(Md5(dir.path()), "");  // a folder opens but cannot be read
  EXPECT_EQ(Md5(""), "");
}

}  // namespace
}  // namespace quorvane::utils::md5
