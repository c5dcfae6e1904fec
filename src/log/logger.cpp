/*
 * Turns a message and its call site into one padded line and hands it to the logger's writer. Emit
 * is the common path: it checks the level, prepares the time and call site, then formats and
 * writes under the mutex that also guards the prefix and output. PanicWith and FatalWith go
 * through it before they throw or end the process.
 */
#include "log/logger.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace quorvane::log {

namespace {

void AppendPadded(std::string& line, std::string_view field, std::size_t width) {
  line += field;
  const std::size_t count = detail::CharCount(field);
  // The test keeps the unsigned subtraction from wrapping: a 15-character field in a width of 12
  // gets no padding.
  if (count < width) line.append(width - count, ' ');
}

std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string FormatTime(std::chrono::system_clock::time_point when) {
  const std::time_t time =
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
  std::tm tm{};
  localtime_r(&time, &tm);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::string out = text;
  long offset = tm.tm_gmtoff;
  if (offset == 0) return out + "Z";
  out += offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  // The sign is already written and removed, so both parts are positive: 19800 gives +05:30 and
  // -12600 gives -03:30.
  std::snprintf(text, sizeof text, "%02ld:%02ld", offset / 3600, offset / 60 % 60);
  return out + text;
}

std::string PrefixText(std::string_view prefix) {
  return "[" + std::string(prefix == "-" ? "global" : prefix) + "]";
}

std::string FormatLine(std::string_view time, std::string_view level, std::string_view site,
                       std::string_view prefix_text, std::string_view message) {
  std::string line;
  line.reserve(64 + message.size());
  AppendPadded(line, time, 25);
  line += ' ';
  AppendPadded(line, level, 5);
  line += ' ';
  AppendPadded(line, site, 12);
  line += ' ';
  AppendPadded(line, prefix_text, 18);
  line += " - ";
  line += message;
  line += '\n';
  return line;
}

Logger::Logger(std::string prefix, Level level, int skip, std::shared_ptr<Writer> output)
    : level_(static_cast<std::uint32_t>(level)),
      skip_(skip),
      prefix_(std::move(prefix)),
      output_(std::move(output)) {}

std::string Logger::Prefix() const {
  std::lock_guard lock(mutex_);
  return prefix_;
}

void Logger::SetPrefix(std::string prefix) {
  std::lock_guard lock(mutex_);
  prefix_ = std::move(prefix);
}

// The returned pointer shares ownership, so the writer stays alive even if SetOutput replaces it
// meanwhile.
std::shared_ptr<Writer> Logger::Output() const {
  std::lock_guard lock(mutex_);
  return output_;
}

void Logger::SetOutput(std::shared_ptr<Writer> output) {
  std::lock_guard lock(mutex_);
  output_ = std::move(output);
}

void Logger::Emit(Level level, const CallSite& site, std::string_view message) {
  // Log and Logf test this before building their text; calls without values arrive here untested.
  if (!Enabled(level)) return;
  const std::string time = FormatTime(std::chrono::system_clock::now());
  const std::string call_site =
      std::string(BaseName(site.file_name())) + ":" + std::to_string(site.line());
  // The remainder keeps the index within the eight names, even for a number cast to Level.
  const std::string_view name = levels_[static_cast<std::size_t>(level) % levels_.size()];
  // Held during the write too, and not recursive: a writer that logs through this same logger
  // would deadlock.
  std::lock_guard lock(mutex_);
  if (output_) output_->Write(FormatLine(time, name, call_site, PrefixText(prefix_), message));
}

void Logger::PanicWith(const CallSite& site, const std::string& message) {
  Emit(Level::kPanic, site, message);
  throw PanicError(message);
}

void Logger::FatalWith(const CallSite& site, const std::string& message) {
  Emit(Level::kFatal, site, message);
  // _Exit need not flush stdio buffers, so this must come first.
  std::fflush(nullptr);
  std::_Exit(1);
}

std::unique_ptr<Logger> New(std::string prefix) {
  return std::make_unique<Logger>(std::move(prefix), Level::kInfo, 2, DefaultFileWriter());
}

}  // namespace quorvane::log
