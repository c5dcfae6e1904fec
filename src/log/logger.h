#pragma once
// Named, levelled loggers that write one fixed-layout line per message:
//
//   2023-08-01T10:00:00+08:00 INFO  config.cpp:42 [config]           - settings loaded
//
// that is "%-25s %-5s %-12s %-18s - %s\n" over the local time (with the zone offset, or
// "Z" at UTC), the level name, the call site (file name without folders, ":", line),
// the prefix in brackets ("[global]" for the prefix "-") and the message. The first four
// fields are padded on the right and never cut.
//
// Each level has two methods: Info(values...) prints the values one after another, with
// a blank between two neighbours only when neither is text (see Sprint in
// log/format.h); Infof(format, values...) fills a format checked at compile time
// ("cannot read {}: {}", see Format).
// The call site is taken where the method is called, through CallSite (std::source_location
// where the library has it).
//
// Panic writes its line and then throws PanicError with the message; Fatal writes its
// line and ends the process with status 1 at once (standard streams are flushed, static
// objects are not destroyed, so threads still running cannot trip over them). Both do
// so even when their level is below the logger's threshold.
#include <fmt/format.h>

#include <array>
#include <atomic>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "log/call_site.h"
#include "log/format.h"
#include "log/output.h"

namespace quorvane::log {

// Level numbers. A message is written when its level is at least the logger's level, or
// when it is kPrint, which is always written. Nothing is logged at kOff itself; setting
// a logger's level to kOff leaves only Print, Panic and Fatal lines.
enum class Level : std::uint32_t {
  kPrint = 0,
  kDebug = 1,
  kInfo = 2,
  kWarn = 3,
  kError = 4,
  kOff = 5,
  kPanic = 6,
  kFatal = 7,
};

// The names written in the line, by level number.
inline constexpr std::array<std::string_view, 8> kLevelNames = {
    "-", "DEBUG", "INFO", "WARN", "ERROR", "", "PANIC", "FATAL",
};

// Thrown by Panic after its line is written; what() is the message.
class PanicError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Value;

template <typename T>
concept OtherThanValue = !std::same_as<std::remove_cvref_t<T>, Value>;

template <typename T>
concept TextLike = std::convertible_to<const T&, std::string_view>;

// The first value of a message together with the place it was logged from. Taking the
// first value through this type lets every logging method capture the caller's file and
// line with a default argument although the rest of its parameters is a pack. The value
// is only referred to (it lives until the end of the call) and turned into text only if
// the message is written.
class Value {
 public:
  template <OtherThanValue T>
  Value(const T& value,  // NOLINT(google-explicit-constructor): converts at every call
        CallSite site = CallSite::current())
      : value_(&value), make_(&MakeArgOf<T>), site_(site) {}

  detail::Arg ToArg() const { return make_(value_); }
  const CallSite& Site() const { return site_; }

 private:
  template <typename T>
  static detail::Arg MakeArgOf(const void* value) {
    return detail::MakeArg(*static_cast<const T*>(value));
  }

  const void* value_;
  detail::Arg (*make_)(const void*);
  CallSite site_;
};

// A format text together with the place it was logged from (see Value). The text is
// checked against the values' types when the program is compiled ({} for a value in its
// default form, {:>8} and the like as in std::format), so a format that does not fit its
// values does not build.
template <typename... Values>
class Format {
 public:
  template <TextLike T>
  consteval Format(const T& text,  // NOLINT(google-explicit-constructor): converts at every call
                   CallSite site = CallSite::current())
      : text_(text), site_(site) {}

  // The message: the format filled with the values it was checked against.
  std::string Fill(const Values&... values) const {
    return fmt::vformat(static_cast<fmt::string_view>(text_), fmt::make_format_args(values...));
  }
  const CallSite& Site() const { return site_; }

 private:
  fmt::format_string<Values...> text_;
  CallSite site_;
};

// The format parameter of Infof and the like: its types come from the values, never from
// the format text.
template <typename... Values>
using FormatFor = Format<std::type_identity_t<Values>...>;

class Logger {
 public:
  // skip is kept for loggers configured by frame count; the call site comes from
  // CallSite at the call and no frames are walked, so it has no effect.
  Logger(std::string prefix, Level level, int skip, std::shared_ptr<Writer> output);
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  std::string Prefix() const;
  void SetPrefix(std::string prefix);
  std::shared_ptr<Writer> Output() const;
  // A null output drops every line.
  void SetOutput(std::shared_ptr<Writer> output);
  Level GetLevel() const { return static_cast<Level>(level_.load(std::memory_order_relaxed)); }
  void SetLevel(Level level) { level_.store(static_cast<std::uint32_t>(level)); }
  int Skip() const { return skip_; }

  // True when a message of this level would be written.
  bool Enabled(Level level) const {
    return level == Level::kPrint || static_cast<std::uint32_t>(level) >= level_.load();
  }

  // Plain print (level 0): always written, level name "-".
  template <typename... Rest>
  void Print(const Value& first, const Rest&... rest) {
    Log(Level::kPrint, first, rest...);
  }
  void Print(CallSite site = CallSite::current()) { Emit(Level::kPrint, site, ""); }
  template <typename... Values>
  void Printf(FormatFor<Values...> format, const Values&... values) {
    Logf(Level::kPrint, format, values...);
  }

  template <typename... Rest>
  void Debug(const Value& first, const Rest&... rest) {
    Log(Level::kDebug, first, rest...);
  }
  void Debug(CallSite site = CallSite::current()) { Emit(Level::kDebug, site, ""); }
  template <typename... Values>
  void Debugf(FormatFor<Values...> format, const Values&... values) {
    Logf(Level::kDebug, format, values...);
  }

  template <typename... Rest>
  void Info(const Value& first, const Rest&... rest) {
    Log(Level::kInfo, first, rest...);
  }
  void Info(CallSite site = CallSite::current()) { Emit(Level::kInfo, site, ""); }
  template <typename... Values>
  void Infof(FormatFor<Values...> format, const Values&... values) {
    Logf(Level::kInfo, format, values...);
  }

  template <typename... Rest>
  void Warn(const Value& first, const Rest&... rest) {
    Log(Level::kWarn, first, rest...);
  }
  void Warn(CallSite site = CallSite::current()) { Emit(Level::kWarn, site, ""); }
  template <typename... Values>
  void Warnf(FormatFor<Values...> format, const Values&... values) {
    Logf(Level::kWarn, format, values...);
  }

  template <typename... Rest>
  void Error(const Value& first, const Rest&... rest) {
    Log(Level::kError, first, rest...);
  }
  void Error(CallSite site = CallSite::current()) { Emit(Level::kError, site, ""); }
  template <typename... Values>
  void Errorf(FormatFor<Values...> format, const Values&... values) {
    Logf(Level::kError, format, values...);
  }

  template <typename... Rest>
  [[noreturn]] void Panic(const Value& first, const Rest&... rest) {
    PanicWith(first.Site(), Join(first, rest...));
  }
  [[noreturn]] void Panic(CallSite site = CallSite::current()) { PanicWith(site, ""); }
  template <typename... Values>
  [[noreturn]] void Panicf(FormatFor<Values...> format, const Values&... values) {
    PanicWith(format.Site(), format.Fill(values...));
  }

  template <typename... Rest>
  [[noreturn]] void Fatal(const Value& first, const Rest&... rest) {
    FatalWith(first.Site(), Join(first, rest...));
  }
  [[noreturn]] void Fatal(CallSite site = CallSite::current()) { FatalWith(site, ""); }
  template <typename... Values>
  [[noreturn]] void Fatalf(FormatFor<Values...> format, const Values&... values) {
    FatalWith(format.Site(), format.Fill(values...));
  }

 private:
  template <typename... Rest>
  static std::string Join(const Value& first, const Rest&... rest) {
    const std::vector<detail::Arg> args{first.ToArg(), detail::MakeArg(rest)...};
    return detail::Sprint(args);
  }

  template <typename... Rest>
  void Log(Level level, const Value& first, const Rest&... rest) {
    if (Enabled(level)) Emit(level, first.Site(), Join(first, rest...));
  }

  template <typename... Values>
  void Logf(Level level, FormatFor<Values...> format, const Values&... values) {
    if (Enabled(level)) Emit(level, format.Site(), format.Fill(values...));
  }

  // Writes one line when the level is enabled.
  void Emit(Level level, const CallSite& site, std::string_view message);
  [[noreturn]] void PanicWith(const CallSite& site, const std::string& message);
  [[noreturn]] void FatalWith(const CallSite& site, const std::string& message);

  std::atomic<std::uint32_t> level_;
  const int skip_;
  std::array<std::string_view, 8> levels_ = kLevelNames;
  mutable std::mutex mutex_;  // held while one line is written; guards prefix_ and output_
  std::string prefix_;
  std::shared_ptr<Writer> output_;
};

// A logger at level INFO writing to the shared log file (DefaultFileWriter).
std::unique_ptr<Logger> New(std::string prefix);

// The parts of a line, exposed for the tests of the layout.

// Local time as 2023-08-01T10:00:00+08:00, or with "Z" when the zone offset is zero.
std::string FormatTime(std::chrono::system_clock::time_point when);
// "[" + prefix + "]", with "global" in place of "-".
std::string PrefixText(std::string_view prefix);
// The line "%-25s %-5s %-12s %-18s - %s\n"; padding counts characters, not bytes.
std::string FormatLine(std::string_view time, std::string_view level, std::string_view site,
                       std::string_view prefix_text, std::string_view message);

}  // namespace quorvane::log
