// Unpacking of tar.gz archives made by the tests.
#include "utils/tarzip/tarzip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "archive_maker.h"
#include "support/temp_home.h"

namespace quorvane::utils::tarzip {
namespace {

namespace fs = std::filesystem;
using testing::File;
using testing::HardLink;
using testing::MakeTar;
using testing::ReadFile;
using testing::Special;
using testing::TarEntry;
using testing::TempDir;
using testing::WriteFile;

// Every path under root, relative to it, sorted.
std::vector<std::string> listTree(const std::string& root) {
  // Folders are listed as well as files, so an exact comparison also catches a stray empty folder.
  // The root must exist, since the iterator throws otherwise.
  std::vector<std::string> paths;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    paths.push_back(fs::relative(e.path(), root).string());
  }
  // Directory iteration has no defined order; sorting makes the result comparable with a literal
  // list.
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(DeCompress, PackageEntryLandsInsideANewNonAsciiFolder) {
  TempDir dir;
  WriteFile(dir / "pkg.tar.gz", MakeTar({File("/quorvane", "new executable")}));
  const std::string target = dir / "更新 ünï/tmp";  // neither folder exists yet
  EXPECT_EQ(DeCompress(dir / "pkg.tar.gz", target), "");
  EXPECT_EQ(ReadFile(target + "/quorvane"), "new executable");
  EXPECT_EQ(listTree(dir.path()),
            (std::vector<std::string>{"pkg.tar.gz", "更新 ünï", "更新 ünï/tmp",
                                      "更新 ünï/tmp/quorvane"}));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "更新 ünï").c_str(), &st), 0);
  // Fails if the new folder has a permission bit outside 0755: 0775 would leave 0020, while a
  // stricter 0700 leaves 0.
  EXPECT_EQ(st.st_mode & 0777 & ~0755, 0u);
}

TEST(DeCompress, NamesAreAppendedToThePrefixAndFilesOverwritten) {
  TempDir dir;
  // Longer than its replacement, so a file that is overwritten but not truncated would keep a tail
  // of the old text.
  WriteFile(dir / "out/a/old.txt", "a much longer old content");
  std::string big(300000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  WriteFile(dir / "x.tar.gz", MakeTar({File("/a/old.txt", "new"), File("/a/b/c/deep.bin", big),
                                       File("-side", "beside"), File("/empty", "")}));
  EXPECT_EQ(DeCompress(dir / "x.tar.gz", dir / "out"), "");
  EXPECT_EQ(ReadFile(dir / "out/a/old.txt"), "new");
  EXPECT_EQ(ReadFile(dir / "out/a/b/c/deep.bin"), big);
  EXPECT_EQ(ReadFile(dir / "out-side"), "beside");  // no separator is inserted
  EXPECT_TRUE(fs::is_regular_file(dir / "out/empty"));
}

TEST(DeCompress, RefusesEntriesThatLeaveTheTargetOrAreNotRegularFiles) {
  // Under the prefix "out/t", "/../escaped" and "/sub/../../escaped" both resolve to
  // "out/escaped". The name ".." only gives "out/t..", which climbs nowhere, yet must be refused
  // too.
  const std::vector<TarEntry> bad = {
      File("/../escaped", "x"),
      File("/sub/../../escaped", "x"),
      File("..", "x"),
      Special("/link", AE_IFLNK, "/etc/passwd"),
      HardLink("/hard", "/first"),
      Special("/dev", AE_IFCHR),
      Special("/blk", AE_IFBLK),
      Special("/fifo", AE_IFIFO),
  };
  for (const TarEntry& entry : bad) {
    SCOPED_TRACE(entry.name);
    TempDir dir;
    // A good entry follows the bad one, so the listing below also shows that unpacking stops at
    // the refusal instead of skipping the entry.
    WriteFile(dir / "x.tar.gz", MakeTar({File("/first", "ok"), entry, File("/after", "never")}));
    const std::string error = DeCompress(dir / "x.tar.gz", dir / "out/t");
    EXPECT_NE(error, "");
    // The entries before the refused one stay; nothing else was written.
    EXPECT_EQ(listTree(dir.path()),
              (std::vector<std::string>{"out", "out/t", "out/t/first", "x.tar.gz"}));
  }
  // A prefix ending in "." with a name starting in "." would form "..".
  TempDir dir;
  // Joined, the two give "out/.././escaped", which is "escaped" beside the archive, although
  // neither "out/." nor "./escaped" contains ".." by itself.
  WriteFile(dir / "x.tar.gz", MakeTar({File("./escaped", "x")}));
  EXPECT_NE(DeCompress(dir / "x.tar.gz", dir / "out/."), "");
  EXPECT_FALSE(fs::exists(dir / "escaped"));
}

// Limits refuse the entry that breaks them before any of it is written; the entries
// before it stay (the caller removes its unpack folder).
TEST(DeCompress, LimitsRefuseTheEntryThatBreaksThem) {
  // The limits are total bytes, number of entries, and whether names must begin with "/". A 0 in
  // either number means no limit, as the "plain name" case shows by still writing "a". Reaching a
  // limit exactly is allowed: 4 + 2 bytes fit in 6, while 4 + 4 do not.
  struct Case {
    const char* what;
    std::vector<TarEntry> entries;
    Limits limits;
    std::string error;
    std::vector<std::string> written;
  } cases[] = {
      {"count",
       {File("/a", "1"), File("/b", "2"), File("/c", "3")},
       {0, 2, false},
       "archive holds more than 2 entries",
       {"a", "b"}},
      {"bytes",
       {File("/a", "1234"), File("/b", "5678")},
       {6, 0, false},
       "archive unpacks to more than 6 bytes",
       {"a"}},
      {"exact bytes", {File("/a", "1234"), File("/b", "56")}, {6, 2, true}, "", {"a", "b"}},
      {"plain name",
       {File("/a", "1"), File("b", "2")},
       {0, 0, true},
       "archive entry \"b\" does not begin with \"/\"",
       {"a"}},
      {"plain name allowed", {File("b", "2")}, {0, 0, false}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir / "x.tar.gz", MakeTar(c.entries));
    // listTree needs the folder to exist, and not every case creates it: with "b" allowed, the
    // file becomes "outb" beside "out", so the expected list is empty.
    fs::create_directory(dir / "out");
    EXPECT_EQ(DeCompress(dir / "x.tar.gz", dir / "out", c.limits), c.error);
    EXPECT_EQ(listTree(dir / "out"), c.written);
  }
}

TEST(DeCompress, DamagedOrForeignFilesFailWithoutWriting) {
  const std::string good = MakeTar({File("/quorvane", std::string(200000, 'q'))});
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"plain tar", MakeTar({File("/quorvane", "x")}, false)},
      {"text", "this is not an archive"},
      {"empty", ""},
      {"gzip header only", good.substr(0, 10)},
      {"truncated", good.substr(0, good.size() / 2)},
      {"garbage after a gzip header", good.substr(0, 12) + std::string(5000, '\x55')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir / "x.tar.gz", c.bytes);
    EXPECT_NE(DeCompress(dir / "x.tar.gz", dir / "out"), "");
    // An archive cut in its middle may yield its entry header and some data before the damage
    // shows, so only an error is required there. The other inputs must fail before the target is
    // created.
    if (std::string(c.what) != "truncated") {
      EXPECT_FALSE(fs::exists(dir / "out"));
    }
  }
  TempDir dir;
  EXPECT_NE(DeCompress(dir / "missing.tar.gz", dir / "out"), "");
  // A folder entry cannot be created as a file.
  WriteFile(dir / "d.tar.gz", MakeTar({Special("/sub/", AE_IFDIR)}));
  EXPECT_NE(DeCompress(dir / "d.tar.gz", dir / "out"), "");
}

TEST(CreateFile, MakesFoldersAndTruncates) {
  TempDir dir;
  std::string error;
  WriteFile(dir / "a/b/f", "old");
  // The caller owns the returned descriptor and closes it. Nothing is written through it, so the
  // empty file below is the work of opening alone.
  int fd = createFile(dir / "a/b/f", &error);
  ASSERT_GE(fd, 0) << error;
  ::close(fd);
  EXPECT_EQ(ReadFile(dir / "a/b/f"), "");
  // A file where a folder is needed.
  EXPECT_EQ(createFile(dir / "a/b/f/g", &error), -1);
  EXPECT_NE(error, "");
}

}  // namespace
}  // namespace quorvane::utils::tarzip
