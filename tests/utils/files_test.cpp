/*
 * Drives the file service that pages use, with a fake shell standing in for the dialogs and the
 * debug log. Dialog answers are set in the shell beforehand, and the options it received are read
 * back afterwards. Reads and writes go to a temporary folder, and failures show up as empty text,
 * a printed line or a debug line, not as a returned error. The last test goes through the bridge
 * registry instead, where bad arguments are refused before the file is touched.
 */
#include "utils/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/fake_shell.h"
#include "support/temp_home.h"
#include "utils/file/file.h"

namespace quorvane::utils {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

class FilesService : public ::testing::Test {
 protected:
  // The fake takes both roles that SetShell asks for, so dialog requests and debug lines end up in
  // one object.
  void SetUp() override { files.SetShell(&shell, &shell); }

  // Declared before files and so destroyed after it: the service holds pointers to the shell until
  // its own end.
  testing::FakeShell shell;
  TempDir dir;
  Files files;
};

TEST_F(FilesService, IsFileExist) {
  EXPECT_FALSE(files.IsFileExist(""));
  EXPECT_TRUE(files.IsFileExist(dir.path()));
  EXPECT_FALSE(files.IsFileExist(dir / "missing"));
  WriteFile(dir / "a.txt", "x");
  EXPECT_TRUE(files.IsFileExist(dir / "a.txt"));
}

TEST_F(FilesService, DialogsPassTheirOptionsAndTurnErrorsAndCancelIntoEmptyText) {
  // The fake answers dialogs with this value until it is changed, so the later calls in this test
  // get the folder path as well.
  shell.nextDialog = dir.path();
  EXPECT_EQ(files.OpenDirectoryDialog("Pick", dir.path()), dir.path());
  EXPECT_EQ(shell.lastDialog.title, "Pick");
  EXPECT_EQ(shell.lastDialog.defaultDirectory, dir.path());
  EXPECT_FALSE(shell.lastDialog.showHiddenFiles);
  EXPECT_FALSE(shell.lastDialog.canCreateDirectories);

  // A default folder that does not exist opens the dialog without one.
  files.OpenDirectoryDialog("Pick", dir / "gone");
  EXPECT_EQ(shell.lastDialog.defaultDirectory, "");

  files.OpenSelectFileDialog("Open");
  EXPECT_TRUE(shell.lastDialog.showHiddenFiles);
  files.SaveFileDialog("qrcode.png");
  EXPECT_EQ(shell.lastDialog.defaultFilename, "qrcode.png");
  EXPECT_EQ(shell.lastDialog.title, "");

  shell.nextDialog = std::string();  // cancelled
  EXPECT_EQ(files.OpenSelectFileBase64Dialog("Open"), "");
  // A failed dialog and a cancelled one look the same to the caller: both give empty text.
  shell.nextDialog = utils::Fail("not a folder");
  EXPECT_EQ(files.OpenDirectoryDialog("Pick", ""), "");

  // Without a window there is nothing to ask.
  files.SetShell(nullptr, nullptr);
  EXPECT_EQ(files.SaveFileDialog("x"), "");
}

TEST_F(FilesService, FileToBase64) {
  // The length is given because the content starts with a zero byte, which would end a plain C
  // string at once. The eight bytes encode as AP8Q for 00 FF 10 and aGVsbG8= for "hello".
  WriteFile(dir / "bytes.bin", std::string("\x00\xff\x10hello", 8));
  EXPECT_EQ(files.FileToBase64(dir / "bytes.bin"), "AP8QaGVsbG8=");
  WriteFile(dir / "empty", "");
  // Empty text also stands for an empty file, so the result alone does not tell it from a missing
  // one.
  EXPECT_EQ(files.FileToBase64(dir / "empty"), "");
  EXPECT_EQ(files.FileToBase64(dir / "missing"), "");
  shell.nextDialog = dir / "bytes.bin";
  EXPECT_EQ(files.OpenSelectFileBase64Dialog("Open"), "AP8QaGVsbG8=");
}

// Only regular files of a size a page can hold are read: a FIFO does not block the call
// and a device is not read without end. Each gives empty text and its reason.
TEST_F(FilesService, FileToBase64ReadsRegularFilesOfBoundedSizeOnly) {
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = dir / "large";
  WriteFile(large, "");
  // Extending the file by truncate sets its size to one byte over the limit without writing 64 MiB
  // of data.
  ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(kMaxPageFileBytes) + 1), 0);
  struct Case {
    std::string path;
    std::string line;
  } cases[] = {
      {fifo, "Error opening file: open " + fifo + ": not a regular file\n"},
      {"/dev/zero", "Error opening file: open /dev/zero: not a regular file\n"},
      {dir.path(), "Error opening file: open " + dir.path() + ": not a regular file\n"},
      {large, "Error reading file: read " + large + ": file larger than 67108864 bytes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Should the call block on the FIFO after all, a writer comes and goes to end it.
    std::atomic<bool> returned{false};
    // The helper gives up waiting after about 3 seconds and opens the FIFO without blocking, so a
    // hang turns into a failed check instead of a stuck test run.
    std::thread release([&] {
      for (int i = 0; i < 100 && !returned; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      if (!returned) ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    });
    ::testing::internal::CaptureStdout();
    const std::string result = files.FileToBase64(c.path);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Must come before the join, or the helper would wait out its whole time.
    returned = true;
    release.join();
    EXPECT_EQ(result, "");
    // The whole output is compared, so exactly one line with the failed step and the path may be
    // printed.
    EXPECT_EQ(out, c.line);
  }
}

TEST_F(FilesService, WritesReplaceTheWholeFileAndFailuresLeaveItIntact) {
  const std::string path = dir / "out.txt";
  files.WriteString(path, "a long first content");
  // Shorter than the first text, so any of the old content left behind would show at the end.
  files.WriteString(path, "short");
  EXPECT_EQ(ReadFile(path), "short");

  // Zero bytes still create the file; the write is not skipped.
  files.WriteBytes(dir / "empty.bin", {});
  EXPECT_TRUE(files.IsFileExist(dir / "empty.bin"));
  EXPECT_EQ(ReadFile(dir / "empty.bin"), "");
  files.WriteBytes(dir / "b.bin", {0, 255, 10});
  EXPECT_EQ(ReadFile(dir / "b.bin"), std::string("\x00\xff\n", 3));

  // An empty folder at the path is replaced; a folder with content is not touched.
  ::mkdir((dir / "emptydir").c_str(), 0755);
  files.WriteString(dir / "emptydir", "now a file");
  EXPECT_EQ(ReadFile(dir / "emptydir"), "now a file");
  ::mkdir((dir / "full").c_str(), 0755);
  WriteFile(dir / "full/keep", "k");
  // The write cannot replace a folder that has content. The caller gets no error, and only the
  // debug line tells of it.
  files.WriteString(dir / "full", "x");
  EXPECT_EQ(ReadFile(dir / "full/keep"), "k");
  ASSERT_FALSE(shell.debugLines.empty());
  // rfind with position 0 tests for a prefix, so the rest of the message is left open.
  EXPECT_EQ(shell.debugLines.back().rfind("WriteString", 0), 0u);

  // A folder that does not exist: nothing written, only a debug line.
  files.WriteBytes(dir / "no/such/dir/x", {1});
  // Missing parent folders are not created, not even the first one.
  EXPECT_FALSE(files.IsFileExist(dir / "no"));
  EXPECT_EQ(shell.debugLines.back().rfind("WriteBytes Create File error:", 0), 0u);
}

TEST_F(FilesService, NewFilesGetTheUsualModeAndReplacedFilesKeepTheirs) {
  const std::string path = dir / "mode.txt";
  files.WriteString(path, "x");
  struct stat st {};
  ::stat(path.c_str(), &st);
  // The mask can only be read by setting it, so it is put back at once. With a mask of 022 a new
  // file is expected to have 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
  ::chmod(path.c_str(), 0600);
  // The content is replaced but the file's mode carries over, so a private file does not become
  // readable to others by being saved.
  files.WriteString(path, "y");
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FilesService, WriteBytesRefusesValuesThatAreNotBytes) {
  bridge::Registry registry;
  // Bind makes the service callable by name, with arguments as JSON, the way the calls below reach
  // it.
  Bind(registry, files);
  const std::string path = dir / "r.bin";
  // Base64 text (line breaks skipped), or the older list of numbers.
  EXPECT_TRUE(registry.Call("utils", "Files", "WriteBytes", {path, "AP8Q\r\naGk="}).ok);
  EXPECT_EQ(ReadFile(path), std::string("\x00\xff\x10hi", 5));
  EXPECT_TRUE(registry.Call("utils", "Files", "WriteBytes", {path, ""}).ok);
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_TRUE(registry.Call("utils", "Files", "WriteBytes", {path, {1, 2}}).ok);
  // Braces build a list and parentheses a single value. The four lists hold a number past 255, a
  // negative one, a string and a fraction; the rest are base64 without its padding, base64 with a
  // foreign symbol, and a bare number.
  for (const bridge::Json& bad :
       {bridge::Json{256}, bridge::Json{-1}, bridge::Json{"a"}, bridge::Json{1.5},
        bridge::Json("AQI"), bridge::Json("AQ!="), bridge::Json(7)}) {
    auto reply = registry.Call("utils", "Files", "WriteBytes", {path, bad});
    EXPECT_FALSE(reply.ok) << bad.dump();
  }
  // Arguments are counted from 1, while the offset in the base64 text counts from 0: the "!" is at
  // 2.
  EXPECT_EQ(
      registry.Call("utils", "Files", "WriteBytes", {path, "AQ!="}).error,
      "utils.Files.WriteBytes: argument 2 is not base64: illegal base64 data at input byte 2");
  // Still the bytes of the last accepted call: none of the refused ones truncated or rewrote the
  // file.
  EXPECT_EQ(ReadFile(path), std::string("\x01\x02", 2));
}

}  // namespace
}  // namespace quorvane::utils
