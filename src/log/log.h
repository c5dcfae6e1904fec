#pragma once
// The global logger (prefix "-", shown as "[global]") and package-level functions that
// log through it: log::Info("started"), log::Errorf("cannot read {}: {}", path, error).
// The call site in each line is that of the caller of these functions.
#include "log/logger.h"

namespace quorvane::log {

// The global logger: level INFO, writing to the shared log file. It is created during
// program initialisation (or by the first call that needs it, whichever comes first)
// and never destroyed, so logging stays safe while static objects are torn down.
Logger& Global();

template <typename... Rest>
void Print(const Value& first, const Rest&... rest) {
  Global().Print(first, rest...);
}
inline void Print(CallSite site = CallSite::current()) { Global().Print(site); }
template <typename... Values>
void Printf(FormatFor<Values...> format, const Values&... values) {
  Global().Printf(format, values...);
}

template <typename... Rest>
void Debug(const Value& first, const Rest&... rest) {
  Global().Debug(first, rest...);
}
inline void Debug(CallSite site = CallSite::current()) { Global().Debug(site); }
template <typename... Values>
void Debugf(FormatFor<Values...> format, const Values&... values) {
  Global().Debugf(format, values...);
}

template <typename... Rest>
void Info(const Value& first, const Rest&... rest) {
  Global().Info(first, rest...);
}
inline void Info(CallSite site = CallSite::current()) { Global().Info(site); }
template <typename... Values>
void Infof(FormatFor<Values...> format, const Values&... values) {
  Global().Infof(format, values...);
}

template <typename... Rest>
void Warn(const Value& first, const Rest&... rest) {
  Global().Warn(first, rest...);
}
inline void Warn(CallSite site = CallSite::current()) { Global().Warn(site); }
template <typename... Values>
void Warnf(FormatFor<Values...> format, const Values&... values) {
  Global().Warnf(format, values...);
}

template <typename... Rest>
void Error(const Value& first, const Rest&... rest) {
  Global().Error(first, rest...);
}
inline void Error(CallSite site = CallSite::current()) { Global().Error(site); }
template <typename... Values>
void Errorf(FormatFor<Values...> format, const Values&... values) {
  Global().Errorf(format, values...);
}

template <typename... Rest>
[[noreturn]] void Panic(const Value& first, const Rest&... rest) {
  Global().Panic(first, rest...);
}
[[noreturn]] inline void Panic(CallSite site = CallSite::current()) { Global().Panic(site); }
template <typename... Values>
[[noreturn]] void Panicf(FormatFor<Values...> format, const Values&... values) {
  Global().Panicf(format, values...);
}

template <typename... Rest>
[[noreturn]] void Fatal(const Value& first, const Rest&... rest) {
  Global().Fatal(first, rest...);
}
[[noreturn]] inline void Fatal(CallSite site = CallSite::current()) { Global().Fatal(site); }
template <typename... Values>
[[noreturn]] void Fatalf(FormatFor<Values...> format, const Values&... values) {
  Global().Fatalf(format, values...);
}

}  // namespace quorvane::log
