/*
 * Writes lines through LoggersFileWriter into temporary folders, then checks which files exist and
 * what they hold. Tiny size limits make rotation happen after a line or a few, inside the Write
 * call that would reach the limit. Rotated picks out the renamed files by their full name and
 * returns them in time order, so tests can compare contents by position. The newest line is
 * expected in quorvane.log and earlier ones in the rotated files, with old files pruned by count
 * and by age.
 */
#include "log/output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "test_util.h"

namespace quorvane::log {
namespace {

using quorvane::testing::ReadFile;
using quorvane::testing::TempDir;
using testutil::SplitLines;
namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

// The whole name must fit, which leaves out the current quorvane.log and names with anything added
// at the end.
const std::regex kRotatedName(R"(^quorvane-\d{4}-\d{2}-\d{2}T\d{2}-\d{2}-\d{2}\.\d{3}\.log$)");

// Rotated files in the folder, oldest first.
std::vector<fs::path> Rotated(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, kRotatedName)) out.push_back(entry.path());
  }
  // The time in the name runs from year to millisecond with fixed widths, so sorting by name is
  // sorting by time.
  std::sort(out.begin(), out.end());
  return out;
}

void Touch(const fs::path& path) { std::ofstream(path) << "old\n"; }

TEST(FileWriterTest, DefaultsAreTheProductSettings) {
  LoggersFileWriter writer;
  EXPECT_EQ(writer.FileName(), fs::path("./log/quorvane.log"));
  EXPECT_EQ(writer.Options().max_size, 100u * 1024 * 1024);
  EXPECT_EQ(writer.Options().max_backups, 3);
  EXPECT_EQ(writer.Options().max_age, std::chrono::hours(15 * 24));
}

TEST(FileWriterTest, RotatedNameCarriesTheUtcTimeToTheMillisecond) {
  // Five milliseconds must appear as .005; without the zeros the names would no longer sort by
  // time.
  const auto when = Clock::from_time_t(1690884000) + std::chrono::milliseconds(5);
  EXPECT_EQ(RotatedName("quorvane", when), "quorvane-2023-08-01T10-00-00.005.log");
}

// Rotation happens when size + line reaches the maximum, not one byte earlier; the old
// lines move to the rotated name and the line goes to a fresh file.
TEST(FileWriterTest, RotatesWhenTheNextLineWouldReachTheMaximum) {
  TempDir temp;
  const fs::path dir = fs::path(temp.path()) / "log";  // created by the writer
  // Options not named here keep their defaults, so at most three rotated files stay.
  LoggersFileWriter writer({.dir = dir, .max_size = 100});
  // The newline counts towards the size: 40 + 40 + 19 makes 99 bytes, one below the limit.
  const std::string line40 = std::string(39, 'a') + "\n";
  const std::string line19 = std::string(18, 'b') + "\n";
  ASSERT_TRUE(writer.Write(line40));
  ASSERT_TRUE(writer.Write(line40));
  ASSERT_TRUE(writer.Write(line19));  // 99 bytes: still below the maximum
  EXPECT_TRUE(Rotated(dir).empty());

  // The exact moment of rotation is unknown, so it is enclosed between names made just before and
  // just after. Comparing the strings compares the times, and equal names are allowed within one
  // millisecond.
  const std::string before = RotatedName("quorvane", Clock::now());
  ASSERT_TRUE(writer.Write("c\n"));  // 99 + 2 reaches 100
  const std::string after = RotatedName("quorvane", Clock::now());

  const auto rotated = Rotated(dir);
  ASSERT_EQ(rotated.size(), 1u);
  const std::string name = rotated[0].filename().string();
  EXPECT_LE(before, name);
  EXPECT_GE(after, name);
  EXPECT_EQ(ReadFile(rotated[0]), line40 + line40 + line19);
  EXPECT_EQ(ReadFile(dir / "quorvane.log"), "c\n");
}

TEST(FileWriterTest, LineLongerThanTheMaximumGoesIntoAnEmptyFileWithoutRotating) {
  TempDir temp;
  const fs::path dir = temp.path();
  // The 100-byte line is ten times the limit, but rotating an empty file would only leave an empty
  // backup. The next write finds 100 bytes in place and rotates.
  LoggersFileWriter writer({.dir = dir, .max_size = 10});
  const std::string long_line = std::string(99, 'x') + "\n";
  ASSERT_TRUE(writer.Write(long_line));
  EXPECT_TRUE(Rotated(dir).empty());
  EXPECT_EQ(ReadFile(dir / "quorvane.log"), long_line);
  ASSERT_TRUE(writer.Write("next\n"));
  ASSERT_EQ(Rotated(dir).size(), 1u);
  EXPECT_EQ(ReadFile(Rotated(dir)[0]), long_line);
}

// Only the three newest rotated files stay; files of other names are left alone.
TEST(FileWriterTest, KeepsTheThreeNewestRotatedFiles) {
  TempDir temp;
  const fs::path dir = temp.path();
  // Near misses that pruning must not touch: no time at all, another base name, an added extension
  // and an incomplete time.
  for (const char* name : {"quorvane-notes.log", "other-2023-08-01T10-00-00.000.log",
                           "quorvane-2023-08-01T10-00-00.000.log.gz", "quorvane-2023-13-01.log"}) {
    Touch(dir / name);
  }
  LoggersFileWriter writer({.dir = dir, .max_size = 50});
  for (int i = 1; i <= 6; ++i) {
    ASSERT_TRUE(writer.Write("line " + std::to_string(i) + std::string(22, '.') + "\n"));
  }
  const auto rotated = Rotated(dir);
  ASSERT_EQ(rotated.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ReadFile(rotated[i]).substr(0, 6), "line " + std::to_string(i + 3));
  }
  EXPECT_EQ(ReadFile(dir / "quorvane.log").substr(0, 6), "line 6");
  for (const char* name : {"quorvane-notes.log", "other-2023-08-01T10-00-00.000.log",
                           "quorvane-2023-08-01T10-00-00.000.log.gz", "quorvane-2023-13-01.log"}) {
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  }
}

TEST(FileWriterTest, DeletesRotatedFilesOlderThanFifteenDays) {
  TempDir temp;
  const fs::path dir = temp.path();
  const auto now = Clock::now();
  // Only the name makes this file old. Touch creates both files now, so their modification times
  // are fresh and the age has to be read from the name.
  const std::string stale = RotatedName("quorvane", now - std::chrono::hours(16 * 24));
  const std::string recent = RotatedName("quorvane", now - std::chrono::hours(14 * 24));
  Touch(dir / stale);
  Touch(dir / recent);
  LoggersFileWriter writer({.dir = dir, .max_size = 10});
  // These 11 bytes exceed the limit of 10, but the file is still empty, so nothing rotates and
  // nothing is pruned yet.
  ASSERT_TRUE(writer.Write("first line\n"));
  EXPECT_TRUE(fs::exists(dir / stale));  // pruning happens at rotation
  ASSERT_TRUE(writer.Write("second line\n"));
  EXPECT_FALSE(fs::exists(dir / stale));
  EXPECT_TRUE(fs::exists(dir / recent));
  // The recent file and the one just rotated; two is within the limit of three, so only age can
  // have removed the stale one.
  EXPECT_EQ(Rotated(dir).size(), 2u);
}

// Rotations faster than the name's millisecond resolution must not overwrite each other.
TEST(FileWriterTest, RapidRotationsLoseNoLines) {
  TempDir temp;
  const fs::path dir = temp.path();
  // With a limit of one byte every write but the first rotates: 200 lines give 199 rotated files
  // and the current one. The backup limit is raised so that a missing line can only mean an
  // overwritten file.
  LoggersFileWriter writer({.dir = dir, .max_size = 1, .max_backups = 1000});
  constexpr int kLines = 200;
  for (int i = 0; i < kLines; ++i) ASSERT_TRUE(writer.Write(std::to_string(i) + "\n"));
  std::set<std::string> seen;
  for (const auto& entry : fs::directory_iterator(dir)) {
    for (const auto& line : SplitLines(ReadFile(entry.path()))) seen.insert(line);
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kLines));
  EXPECT_EQ(Rotated(dir).size(), static_cast<std::size_t>(kLines - 1));
}

// Many rotations within a few milliseconds, with pruning: the files kept are still the
// newest ones.
TEST(FileWriterTest, RapidRotationsKeepTheNewestLines) {
  TempDir temp;
  const fs::path dir = temp.path();
  // The default limit of three backups applies, so 99 rotations leave 96, 97 and 98, with 99 in
  // the current file. This needs names that keep rising even when the clock has not moved on
  // between two rotations.
  LoggersFileWriter writer({.dir = dir, .max_size = 1});
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(writer.Write(std::to_string(i) + "\n"));
  std::vector<std::string> kept;
  for (const auto& path : Rotated(dir)) kept.push_back(ReadFile(path));
  EXPECT_EQ(kept, (std::vector<std::string>{"96\n", "97\n", "98\n"}));
  EXPECT_EQ(ReadFile(dir / "quorvane.log"), "99\n");
}

TEST(FileWriterTest, UnwritableFolderFailsWithoutThrowing) {
  TempDir temp;
  const fs::path dir = temp.path();
  // A plain file where a folder is needed makes creating the log folder fail for any user, even
  // root, whom permission bits would not stop.
  Touch(dir / "file");
  LoggersFileWriter writer({.dir = dir / "file" / "log"});
  EXPECT_FALSE(writer.Write("lost\n"));
  // The second write must fail the same way; the first failure may not leave the writer believing
  // that it has an open file.
  EXPECT_FALSE(writer.Write("lost again\n"));
}

}  // namespace
}  // namespace quorvane::log
