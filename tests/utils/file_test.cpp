/*
 * Exercises whole-file reading and atomic replacement on real files, links, FIFOs and devices in a
 * temporary folder. The write tests check both the new content and what is left in the folders,
 * since a save goes through a temporary file beside its target. Cleaning up leftovers of such
 * saves depends on name, lock, size and age together. The read tests check that a refusal gives
 * empty text, an error and the step that failed.
 */
#include "utils/file/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "support/temp_home.h"

namespace quorvane::utils::file {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Sorted because a directory iterator promises no order, while the tests compare whole lists.
std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicWrite, WritesThroughALinkToItsTargetInTheTargetsFolder) {
  TempDir dir;
  ::mkdir((dir / "real").c_str(), 0700);
  ::mkdir((dir / "conf").c_str(), 0700);
  WriteFile(dir / "real/app.conf", "old");
  ::chmod((dir / "real/app.conf").c_str(), 0640);
  // A chain: an absolute link to a relative one.
  ASSERT_EQ(::symlink("../real/app.conf", (dir / "conf/hop").c_str()), 0);
  // The relative link is resolved from its own folder: conf/app.conf leads to conf/hop, and
  // ../real/app.conf from there to real/app.conf.
  ASSERT_EQ(::symlink((dir / "conf/hop").c_str(), (dir / "conf/app.conf").c_str()), 0);

  EXPECT_EQ(WriteAtomic(dir / "conf/app.conf", "new", 0600), "");

  struct stat st {};
  // lstat looks at the link itself, so this fails if the write replaced the link with a plain
  // file.
  ASSERT_EQ(::lstat((dir / "conf/app.conf").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(dir / "real/app.conf"), "new");
  ::stat((dir / "real/app.conf").c_str(), &st);
  // The file that was there keeps its 0640; the 0600 passed to WriteAtomic does not override it.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary may remain in either folder after a successful write.
  EXPECT_EQ(entries(dir / "real"), std::vector<std::string>{"app.conf"});
  EXPECT_EQ(entries(dir / "conf"), (std::vector<std::string>{"app.conf", "hop"}));

  // A dangling link gets its target created.
  ASSERT_EQ(::symlink("../real/later.conf", (dir / "conf/later").c_str()), 0);
  EXPECT_EQ(WriteAtomic(dir / "conf/later", "x", 0600), "");
  EXPECT_EQ(ReadFile(dir / "real/later.conf"), "x");
}

TEST(AtomicWrite, StaleTemporariesAreRemovedButNotThoseInUseOrOthers) {
  TempDir dir;
  WriteFile(dir / "app.conf", "{}");
  WriteFile(dir / "app.conf.tmp-1f2e3d4c5b6a7988", "half a save");
  WriteFile(dir / "app.conf.tmp-0", "");
  WriteFile(dir / "app.conf.tmp-busy", "not ours: not hex");
  WriteFile(dir / "pages.json.tmp-abc", "another file's");
  WriteFile(dir / "app.conf.tmp-abcdef", "a save in progress");
  int held = ::open((dir / "app.conf.tmp-abcdef").c_str(), O_RDONLY);
  // An flock belongs to the open file description, so this lock also conflicts with an attempt
  // made through another open in the same process.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  // An empty file just created may belong to a write that has not locked it yet.
  timespec old[2] = {{1000, 0}, {1000, 0}};
  ::utimensat(AT_FDCWD, (dir / "app.conf.tmp-0").c_str(), old, 0);

  // The two removed are the unlocked half save and tmp-0, which is empty but dated to 1970. The
  // others stay for a held lock, a suffix that is not hex, and another file's name.
  EXPECT_EQ(RemoveStaleTemporaries(dir / "app.conf"), 2);
  EXPECT_EQ(entries(dir.path()),
            (std::vector<std::string>{"app.conf", "app.conf.tmp-abcdef", "app.conf.tmp-busy",
                                      "pages.json.tmp-abc"}));
  ::close(held);
  // Closing the descriptor released the lock, so tmp-abcdef now counts as stale.
  EXPECT_EQ(RemoveStaleTemporaries(dir / "app.conf"), 1);

  WriteFile(dir / "app.conf.tmp-5", "");  // fresh and empty: left for now
  EXPECT_EQ(RemoveStaleTemporaries(dir / "app.conf"), 0);
}

TEST(ReadAll, RefusesAFileLongerThanTheLimitWithoutReadingIt) {
  TempDir dir;
  WriteFile(dir / "f", "12345");
  std::string error;
  // The limit is inclusive: five bytes pass a limit of 5, and a limit of 4 gives empty text
  // instead of the first four bytes.
  EXPECT_EQ(ReadAll(dir / "f", &error, 5), "12345");
  EXPECT_EQ(error, "");
  EXPECT_EQ(ReadAll(dir / "f", &error, 4), "");
  EXPECT_NE(error, "");
  EXPECT_EQ(ReadAll(dir / "f", &error), "12345");
}

TEST(ReadAll, TakesRegularFilesOnlyAndTellsTheFailedStep) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  WriteFile(dir / "f", "12345");
  // A limit of 0 means no limit, as the last case shows by reading all five bytes.
  struct Case {
    std::string path;
    std::size_t limit;
    ReadStep step;
  } cases[] = {
      {fifo, 0, ReadStep::Open},  // returns at once: no writer is waited for
      {"/dev/zero", 0, ReadStep::Open},
      {dir.path(), 0, ReadStep::Open},
      {dir / "missing", 0, ReadStep::Open},
      {dir / "f", 4, ReadStep::Read},
      {dir / "f", 0, ReadStep::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    ReadStep step = ReadStep::None;
    // Should the read block on the FIFO after all, a writer comes and goes to end it.
    std::atomic<bool> returned{false};
    // Waits at most about 3 seconds (100 times 30 ms). With O_NONBLOCK the open for writing fails
    // at once when nobody reads the FIFO, so this thread cannot get stuck itself.
    std::thread release([&] {
      for (int i = 0; i < 100 && !returned; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      if (!returned) ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    });
    const std::string text = ReadAll(c.path, &error, c.limit, &step);
    // Set before the join, which would otherwise sit through the helper's full wait in each case.
    returned = true;
    release.join();
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(text, c.step == ReadStep::None ? "12345" : "");
    EXPECT_EQ(error.empty(), c.step == ReadStep::None) << error;
  }
}

}  // namespace
}  // namespace quorvane::utils::file
