#include "log/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace quorvane::log {

namespace {

using Clock = std::chrono::system_clock;

// The time part of a rotated name: 2023-08-01T10-00-00.000 (23 characters, UTC).
constexpr std::size_t kStampLength = 23;

// Reads the time of rotation back from a rotated file name; nothing for other names.
std::optional<Clock::time_point> ParseRotatedName(std::string_view name, std::string_view stem) {
  const std::string_view extension = ".log";
  if (name.size() != stem.size() + 1 + kStampLength + extension.size()) return std::nullopt;
  if (!name.starts_with(stem) || name[stem.size()] != '-' || !name.ends_with(extension)) {
    return std::nullopt;
  }
  const std::string_view stamp = name.substr(stem.size() + 1, kStampLength);
  // Layout: dddd-dd-ddTdd-dd-dd.ddd
  static constexpr std::string_view kShape = "dddd-dd-ddTdd-dd-dd.ddd";
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
    if (kShape[i] == 'd' ? !digit : stamp[i] != kShape[i]) return std::nullopt;
  }
  auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (stamp[i] - '0');
    return value;
  };
  std::tm tm{};
  tm.tm_year = number(0, 4) - 1900;
  tm.tm_mon = number(5, 2) - 1;
  tm.tm_mday = number(8, 2);
  tm.tm_hour = number(11, 2);
  tm.tm_min = number(14, 2);
  tm.tm_sec = number(17, 2);
  const std::time_t seconds = timegm(&tm);
  return Clock::from_time_t(seconds) + std::chrono::milliseconds(number(20, 3));
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::string RotatedName(std::string_view stem, Clock::time_point when) {
  const auto millis = std::chrono::floor<std::chrono::milliseconds>(when);
  const auto seconds = std::chrono::floor<std::chrono::seconds>(millis);
  const std::time_t time = Clock::to_time_t(seconds);
  std::tm tm{};
  gmtime_r(&time, &tm);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "-%04d-%02d-%02dT%02d-%02d-%02d.%03d.log", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>((millis - seconds).count()));
  return std::string(stem) + stamp;
}

LoggersFileWriter::LoggersFileWriter(FileWriterOptions options) : options_(std::move(options)) {}

std::filesystem::path LoggersFileWriter::FileName() const {
  return options_.dir / (options_.stem + ".log");
}

void LoggersFileWriter::ReportFailure(const std::string& what, int error) {
  // Once per run of failures: a folder that cannot be written must not flood stderr.
  if (reported_failure_) return;
  reported_failure_ = true;
  std::fprintf(stderr, "log: %s %s: %s\n", what.c_str(), FileName().c_str(), std::strerror(error));
}

int LoggersFileWriter::Open() {
  std::error_code ignored;
  std::filesystem::create_directories(options_.dir, ignored);
  const int fd = ::open(FileName().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) ReportFailure("cannot open", errno);
  return fd;
}

bool LoggersFileWriter::Write(std::string_view line) {
  std::lock_guard lock(mutex_);
  int fd = Open();
  if (fd < 0) return false;
  struct stat info {};
  const std::uint64_t size = ::fstat(fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  // An empty file is never rotated: a single line longer than the limit goes into the
  // fresh file instead of leaving an empty rotated file behind.
  if (size > 0 && size + line.size() >= options_.max_size) {
    ::close(fd);
    Rotate();
    fd = Open();
    if (fd < 0) return false;
  }
  const bool written = WriteAll(fd, line);
  const int error = errno;
  ::close(fd);
  if (!written) {
    ReportFailure("cannot write", error);
    return false;
  }
  reported_failure_ = false;
  return true;
}

void LoggersFileWriter::Rotate() {
  // Names must grow with every rotation: two rotations within one millisecond would
  // otherwise share a name (the later one replacing the earlier file), and a name freed by
  // pruning could be taken again, so the newest file would sort as the oldest and be
  // pruned first. A rotation therefore happens at least one millisecond after the last
  // one, and skips names another process has taken.
  auto now = std::max(Clock::now(), last_rotation_ + std::chrono::milliseconds(1));
  std::error_code error;
  std::filesystem::path target = options_.dir / RotatedName(options_.stem, now);
  while (std::filesystem::exists(target, error)) {
    now += std::chrono::milliseconds(1);
    target = options_.dir / RotatedName(options_.stem, now);
  }
  std::filesystem::rename(FileName(), target, error);
  if (error) {
    // The line still goes to the current file; nothing is lost.
    ReportFailure("cannot rotate", error.value());
    return;
  }
  last_rotation_ = now;
  Prune(now);
}

void LoggersFileWriter::Prune(Clock::time_point now) const {
  std::vector<std::pair<Clock::time_point, std::filesystem::path>> rotated;
  std::error_code error;
  // Iterated with error codes throughout: a folder that changes or vanishes meanwhile
  // only ends the pruning early.
  for (std::filesystem::directory_iterator it(options_.dir, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (auto when = ParseRotatedName(name, options_.stem)) rotated.emplace_back(*when, it->path());
  }
  std::sort(rotated.begin(), rotated.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  const auto oldest = now - options_.max_age;
  for (std::size_t i = 0; i < rotated.size(); ++i) {
    const bool surplus = static_cast<int>(i) >= options_.max_backups;
    if (surplus || rotated[i].first < oldest) std::filesystem::remove(rotated[i].second, error);
  }
}

std::shared_ptr<LoggersFileWriter> DefaultFileWriter() {
  // Never destroyed: loggers may still write while static objects are torn down.
  static auto* const writer =
      new std::shared_ptr<LoggersFileWriter>(std::make_shared<LoggersFileWriter>());
  return *writer;
}

}  // namespace quorvane::log
