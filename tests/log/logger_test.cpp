/*
 * Drives Logger through its levels, prefixes, outputs and ending calls and checks the exact lines
 * that come out. Tests of the line itself collect it in memory with a CapturingWriter, while those
 * about files, process exit and threads write to a temporary folder and read it back. A shared
 * regular expression splits a line into its fields. Expected call sites come from __LINE__ minus
 * one, so each of those declarations must stay directly below its logging call. The tests that
 * change the time zone or the working directory alter the whole process and restore it before they
 * end.
 */
#include "log/logger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "log/log.h"
#include "test_util.h"

namespace quorvane::log {
namespace {

namespace fs = std::filesystem;
using quorvane::testing::ReadFile;
using quorvane::testing::TempDir;
using testutil::CapturingWriter;
using testutil::ScopedCwd;
using testutil::SplitLines;

// One whole line: the four padded fields, " - " and the message.
const std::regex kLine(R"(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:Z|[+-]\d{2}:\d{2})) *)"
                       R"( (-    |DEBUG|INFO |WARN |ERROR|PANIC|FATAL) ([^ ]+?) *)"
                       R"( (\[[^\]]*\]) * - (.*)\n$)");

// The expected call site is the bare file name without folders, so renaming this source file means
// changing the text here.
std::string Site(int line) { return "logger_test.cpp:" + std::to_string(line); }

TEST(LoggerTest, LineHasTheExactLayout) {
  auto writer = std::make_shared<CapturingWriter>();
  Logger logger("cfg", Level::kInfo, 2, writer);
  logger.Info("hello", 4, 2);
  const int line = __LINE__ - 1;

  const auto lines = writer->Lines();
  ASSERT_EQ(lines.size(), 1u);
  const std::string& text = lines[0];
  std::smatch match;
  ASSERT_TRUE(std::regex_match(text, match, kLine)) << text;
  // Positions: time padded to 25, level to 5; the call site is longer than 12 and is
  // written whole; the prefix text is padded to 18.
  EXPECT_EQ(text.substr(0, 26), match[1].str() + std::string(26 - match[1].length(), ' '));
  // INFO is padded to five and followed by the separating blank, hence two blanks. [cfg] has 5
  // characters, so 13 blanks fill it to 18 and one more separates it from the dash. In the
  // message, 4 follows text directly but is parted from 2.
  EXPECT_EQ(text.substr(26), "INFO  " + Site(line) + " [cfg]              - hello4 2\n");
}

TEST(LoggerTest, FieldsArePaddedButNeverCut) {
  const std::string site30 = "a_really_long_source_file.cpp:1";  // 31 characters
  // A field that is too long pushes the rest to the right and keeps its one separating blank. An
  // empty level keeps its place: after the 25-character time come seven blanks, one separator,
  // five for the level and another separator.
  const struct {
    std::string got;
    std::string want;
  } cases[] = {
      {FormatLine("2023-08-01T10:00:00Z", "INFO", "a.cpp:7", "[x]", "m"),
       "2023-08-01T10:00:00Z      INFO  a.cpp:7      [x]                - m\n"},
      {FormatLine("2023-08-01T10:00:00+08:00", "", "b.cpp:12345", "[global]", ""),
       "2023-08-01T10:00:00+08:00       b.cpp:12345  [global]           - \n"},
      {FormatLine("2023-08-01T10:00:00Z", "ERROR", site30, "[a_prefix_longer_than_18]", "m"),
       "2023-08-01T10:00:00Z      ERROR " + site30 + " [a_prefix_longer_than_18] - m\n"},
      // Padding counts characters: four Chinese characters take four of the 18.
      {FormatLine("2023-08-01T10:00:00Z", "WARN", "c.cpp:1", "[日志前缀]", "m"),
       "2023-08-01T10:00:00Z      WARN  c.cpp:1      [日志前缀]             - m\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  // The prefix "-" is the one the global logger carries, and it is shown as a word; other prefixes
  // just get brackets.
  EXPECT_EQ(PrefixText("-"), "[global]");
  EXPECT_EQ(PrefixText("sym"), "[sym]");
}

TEST(LoggerTest, TimeIsLocalWithZoneOffsetOrZ) {
  const char* saved = std::getenv("TZ");
  // The value is copied because setenv may invalidate the pointer from getenv. An empty optional
  // records that TZ was not set, which is not the same as set to nothing.
  const std::optional<std::string> old_tz =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  // With 999 milliseconds, rounding would show second 01; the expected times show that the
  // fraction is cut.
  const auto when = std::chrono::system_clock::from_time_t(1690855200) +
                    std::chrono::milliseconds(999);  // 2023-08-01T02:00:00.999Z
  // POSIX zone strings count hours west of UTC, so the sign is reversed: <+08>-8 is eight hours
  // ahead. At 3:30 behind, 02:00 falls on 22:30 of the day before. Such strings spell out their
  // offset, so no zone database is needed.
  const std::map<std::string, std::string> cases = {
      {"UTC0", "2023-08-01T02:00:00Z"},
      {"<+08>-8", "2023-08-01T10:00:00+08:00"},
      {"<-0330>3:30", "2023-07-31T22:30:00-03:30"},
      {"<+0545>-5:45", "2023-08-01T07:45:00+05:45"},
  };
  for (const auto& [tz, want] : cases) {
    ::setenv("TZ", tz.c_str(), 1);
    ::tzset();
    EXPECT_EQ(FormatTime(when), want) << tz;
  }
  if (old_tz) {
    ::setenv("TZ", old_tz->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST(LoggerTest, LevelsFollowTheThresholdAndPrintIsAlwaysWritten) {
  auto writer = std::make_shared<CapturingWriter>();
  Logger logger("lv", Level::kInfo, 2, writer);
  // Reads all lines captured so far each time it is called, so the counts below add up over the
  // whole test. The level keeps its padding, which is why "INFO |i" has a blank.
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& line : writer->Lines()) {
      std::smatch match;
      EXPECT_TRUE(std::regex_match(line, match, kLine)) << line;
      out.push_back(match[2].str() + "|" + match[5].str());
    }
    return out;
  };

  logger.Debug("d");
  logger.Debugf("{}", 1);
  logger.Info("i");
  logger.Warnf("w{}", 2);
  logger.Error("e");
  logger.Print("p");
  // Two of the six calls are below the threshold and leave nothing; Print has no level and shows a
  // dash.
  EXPECT_EQ(names(), (std::vector<std::string>{"INFO |i", "WARN |w2", "ERROR|e", "-    |p"}));

  // kOff silences even Error, but Printf still gets through.
  logger.SetLevel(Level::kOff);
  logger.Error("hidden");
  logger.Printf("{}", "still");
  logger.SetLevel(Level::kDebug);
  // A call without arguments still writes a line, with an empty message. It is the sixth, after
  // four earlier lines and "still".
  logger.Debug();
  EXPECT_EQ(names().size(), 6u);
  EXPECT_EQ(names()[4], "-    |still");
  EXPECT_EQ(names()[5], "DEBUG|");
}

TEST(LoggerTest, PanicWritesThenThrowsEvenWhenBelowThreshold) {
  auto writer = std::make_shared<CapturingWriter>();
  Logger logger("p", Level::kInfo, 2, writer);
  try {
    logger.Panic("broken:", 7);
    FAIL() << "Panic returned";
  } catch (const PanicError& error) {
    // The exception carries the message alone, without time, level or call site.
    EXPECT_STREQ(error.what(), "broken:7");
  }
  ASSERT_EQ(writer->Lines().size(), 1u);
  EXPECT_NE(writer->Lines()[0].find(" PANIC "), std::string::npos);
  EXPECT_NE(writer->Lines()[0].find(" - broken:7\n"), std::string::npos);

  logger.SetLevel(Level::kFatal);
  // The threshold above panic suppresses the line but not the exception, so callers can rely on
  // Panicf not returning. The count stays at one.
  EXPECT_THROW(logger.Panicf("{}", "quiet"), PanicError);
  EXPECT_EQ(writer->Lines().size(), 1u);
}

TEST(LoggerDeathTest, FatalWritesThenExitsWithStatusOne) {
  TempDir temp;
  const fs::path dir = temp.path();
  // EXPECT_EXIT runs its statement in a child process, whose memory is lost to this one. A file is
  // used because the parent can still read it after the child has gone.
  auto writer = std::make_shared<LoggersFileWriter>(FileWriterOptions{.dir = dir});
  Logger logger("f", Level::kInfo, 2, writer);
  EXPECT_EXIT(logger.Fatalf("cannot start: {}", "no home"), ::testing::ExitedWithCode(1), "");
  const std::string text = ReadFile(dir / "quorvane.log");
  EXPECT_NE(text.find(" FATAL "), std::string::npos) << text;
  EXPECT_NE(text.find(" - cannot start: no home\n"), std::string::npos) << text;
}

TEST(LoggerTest, PrefixAndOutputCanBeChanged) {
  auto first = std::make_shared<CapturingWriter>();
  auto second = std::make_shared<CapturingWriter>();
  Logger logger("one", Level::kInfo, 2, first);
  EXPECT_EQ(logger.Prefix(), "one");
  EXPECT_EQ(logger.Output(), first);
  logger.Info("a");
  logger.SetPrefix("two");
  logger.SetOutput(second);
  logger.Info("b");
  // A logger without an output drops its lines quietly; the counts below show that neither earlier
  // writer received this one.
  logger.SetOutput(nullptr);
  logger.Info("dropped");
  ASSERT_EQ(first->Lines().size(), 1u);
  ASSERT_EQ(second->Lines().size(), 1u);
  EXPECT_NE(first->Lines()[0].find("[one]"), std::string::npos);
  EXPECT_NE(second->Lines()[0].find("[two]"), std::string::npos);
}

// New loggers and the global one share ./log/quorvane.log under the working directory;
// the call site is the caller's, also through the package-level functions.
TEST(LoggerTest, NewAndGlobalWriteToTheLogFileInTheWorkingDirectory) {
  TempDir temp;
  const fs::path dir = temp.path();
  // Comes before New because the log path is relative. Being declared after temp, it is destroyed
  // first, so the process leaves the folder before temp goes.
  ScopedCwd cwd(dir);
  auto logger = New("config");
  EXPECT_EQ(logger->GetLevel(), Level::kInfo);
  EXPECT_EQ(logger->Skip(), 2);
  EXPECT_EQ(Global().Prefix(), "-");
  // One more than for New, because a package-level function adds a call between the caller and the
  // logger that must be stepped over.
  EXPECT_EQ(Global().Skip(), 3);

  logger->Debug("not written");
  logger->Print("plain");
  const int print_line = __LINE__ - 1;
  log::Infof("started in {}", "test");
  const int global_line = __LINE__ - 1;
  log::Debug("not written either");

  const auto lines = SplitLines(ReadFile(dir / "log" / "quorvane.log"));
  // Two of the four calls are Debug, below the default threshold.
  ASSERT_EQ(lines.size(), 2u);
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[0], match, kLine)) << lines[0];
  EXPECT_EQ(match[2].str() + match[3].str() + match[4].str() + match[5].str(),
            "-    " + Site(print_line) + "[config]plain");
  ASSERT_TRUE(std::regex_match(lines[1], match, kLine)) << lines[1];
  EXPECT_EQ(match[2].str() + match[3].str() + match[4].str() + match[5].str(),
            "INFO " + Site(global_line) + "[global]started in test");
}

// Several threads on two loggers sharing one rotating file: every line arrives whole,
// none is lost, including across rotations.
TEST(LoggerTest, ConcurrentLinesNeverInterleave) {
  TempDir temp;
  const fs::path dir = temp.path();
  // The 2400 lines of roughly 130 bytes make about 300 KB, so a 32 KiB limit forces several
  // rotations. The high backup count keeps pruning from deleting lines that are counted later.
  auto writer = std::make_shared<LoggersFileWriter>(
      FileWriterOptions{.dir = dir, .max_size = 32 * 1024, .max_backups = 1000});
  Logger a("a", Level::kInfo, 2, writer);
  Logger b("b", Level::kInfo, 2, writer);
  constexpr int kThreads = 8;
  constexpr int kLines = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Threads alternate between the loggers, so a lock inside each logger would not be enough;
      // the shared writer has to keep lines whole.
      Logger& logger = t % 2 == 0 ? a : b;
      for (int i = 0; i < kLines; ++i)
        logger.Infof("thread {} line {} {}", t, i, std::string(40, 'x'));
    });
  }
  for (auto& thread : threads) thread.join();

  // Thread and line number make each message unique. A lost line makes the map too small, and a
  // line written twice shows as a count above one.
  std::map<std::string, int> seen;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    ++files;
    for (const auto& line : SplitLines(ReadFile(entry.path()))) {
      std::smatch match;
      ASSERT_TRUE(std::regex_match(line, match, kLine)) << line;
      ++seen[match[5].str()];
    }
  }
  // Without a second file, no rotation happened and the test would prove less than it claims.
  EXPECT_GT(files, 1);
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
  for (const auto& [message, count] : seen) EXPECT_EQ(count, 1) << message;
}

}  // namespace
}  // namespace quorvane::log
