#pragma once
// Turning log values into text.
//
// Sprint joins values one after another and puts a blank between two neighbours only
// when neither of them is text, so Sprint("size:", 3) is "size:3" and Sprint(1, 2) is
// "1 2". (Formats with placeholders are filled by the logger's f-functions, see logger.h.)
//
// Values: text (std::string, std::string_view, character arrays and pointers, char,
// std::filesystem::path), bool, integers, enumerations (by their number), floating
// point, pointers, nullptr ("<nil>"), exceptions (what()), std::error_code
// (message()), ranges of such values ("[1 2 3]"), and any type with an operator<< for
// std::ostream. Only text and char count as text for the blank rule.
#include <concepts>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <ostream>
#include <ranges>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvane::log {

namespace detail {

// One value reduced to the few kinds the formatter knows.
struct Arg {
  enum class Kind { kText, kChar, kBool, kSigned, kUnsigned, kFloat, kPointer, kNil, kOther };
  Kind kind = Kind::kNil;
  std::string text;  // kText, and the rendered form of kOther
  char character = 0;
  bool boolean = false;
  long long signed_value = 0;
  unsigned long long unsigned_value = 0;
  double float_value = 0;
  const void* pointer = nullptr;

  bool IsText() const { return kind == Kind::kText || kind == Kind::kChar; }
};

// Number of code points in UTF-8 text; padding is counted in characters, not bytes.
std::size_t CharCount(std::string_view text);

// The default form of a value, as %v writes it.
std::string DefaultText(const Arg& arg);

template <typename T>
concept Streamable = requires(std::ostream& out, const T& value) {
  out << value;
};

template <typename T>
Arg MakeArg(const T& value);

// Only called for types that are ranges (see MakeArg).
template <typename T>
std::string RangeText(const T& range) {
  std::string text = "[";
  bool first = true;
  for (const auto& element : range) {
    if (!first) text += ' ';
    first = false;
    text += DefaultText(MakeArg(element));
  }
  text += ']';
  return text;
}

template <typename T>
Arg MakeArg(const T& value) {
  using V = std::remove_cvref_t<T>;
  Arg arg;
  if constexpr (std::is_same_v<V, std::nullptr_t>) {
    arg.kind = Arg::Kind::kNil;
  } else if constexpr (std::is_same_v<V, bool>) {
    arg.kind = Arg::Kind::kBool;
    arg.boolean = value;
  } else if constexpr (std::is_same_v<V, char>) {
    arg.kind = Arg::Kind::kChar;
    arg.character = value;
  } else if constexpr (std::is_array_v<V> &&
                       std::is_same_v<std::remove_cv_t<std::remove_extent_t<V>>, char>) {
    // A character array holds text up to its first NUL (a string literal's own NUL
    // included), and never beyond its end.
    arg.kind = Arg::Kind::kText;
    std::string_view all(value, std::extent_v<V>);
    arg.text = std::string(all.substr(0, all.find('\0')));
  } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
    if (value == nullptr) return arg;
    arg.kind = Arg::Kind::kText;
    arg.text = value;
  } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
    arg.kind = Arg::Kind::kText;
    arg.text = std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<V, std::filesystem::path>) {
    arg.kind = Arg::Kind::kText;
    arg.text = value.string();
  } else if constexpr (std::is_enum_v<V>) {
    return MakeArg(static_cast<std::underlying_type_t<V>>(value));
  } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
    arg.kind = Arg::Kind::kSigned;
    arg.signed_value = value;
  } else if constexpr (std::is_integral_v<V>) {
    arg.kind = Arg::Kind::kUnsigned;
    arg.unsigned_value = value;
  } else if constexpr (std::is_floating_point_v<V>) {
    arg.kind = Arg::Kind::kFloat;
    arg.float_value = static_cast<double>(value);
  } else if constexpr (std::is_pointer_v<V>) {
    if (value == nullptr) return arg;
    arg.kind = Arg::Kind::kPointer;
    arg.pointer = static_cast<const void*>(value);
  } else if constexpr (std::is_base_of_v<std::exception, V>) {
    arg.kind = Arg::Kind::kOther;
    arg.text = value.what();
  } else if constexpr (std::is_same_v<V, std::error_code>) {
    arg.kind = Arg::Kind::kOther;
    arg.text = value.message();
  } else if constexpr (Streamable<V>) {
    std::ostringstream out;
    out << value;
    arg.kind = Arg::Kind::kOther;
    arg.text = std::move(out).str();
  } else if constexpr (std::ranges::input_range<const V>) {
    arg.kind = Arg::Kind::kOther;
    arg.text = RangeText(value);
  } else {
    static_assert(Streamable<V>, "a log value needs an operator<< for std::ostream");
  }
  return arg;
}

std::string Sprint(std::span<const Arg> args);

}  // namespace detail

template <typename... Values>
std::string Sprint(const Values&... values) {
  const std::vector<detail::Arg> args{detail::MakeArg(values)...};
  return detail::Sprint(args);
}

}  // namespace quorvane::log
