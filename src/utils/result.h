#pragma once
// The back end's one way to return "a value, or the text of what went wrong":
//
//   utils::Result<std::string> ReadAll(const std::string& path);
//   ...
//   if (auto text = ReadAll(path)) use(*text); else report(text.error());
//
// A failure is made with utils::Fail(text), which converts to a Result of any type, and
// Result<void> stands for operations that only succeed or fail. The member names follow
// std::expected (has_value, value, error, value_or), which needs a newer language
// version than the project builds with.
//
// The error is always a text: the program shows, logs or answers these texts, never
// inspects them. What a bound method returns to the pages keeps its own shape; a Result
// stays inside the back end.
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace quorvane::utils {

// The error half of a Result, made by Fail.
struct Failure {
  std::string error;
};

inline Failure Fail(std::string error) { return Failure{std::move(error)}; }

template <typename T>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<std::remove_cvref_t<T>, Failure>);

 public:
  // NOLINTNEXTLINE(google-explicit-constructor): a value converts to its Result
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  template <typename U>
  requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Result> &&
           !std::is_same_v<std::remove_cvref_t<U>, Failure> &&
           !std::is_same_v<std::remove_cvref_t<U>, T>)
      // NOLINTNEXTLINE(google-explicit-constructor): so does anything a T is made from
      Result(U&& value)
      : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  // NOLINTNEXTLINE(google-explicit-constructor): so does a failure
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

  bool has_value() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return has_value(); }

  // The value; asking a failed Result for it throws std::logic_error with the error.
  T& value() & { return checked(*this); }
  const T& value() const& { return checked(*this); }
  T&& value() && { return std::move(checked(*this)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  template <typename U>
  T value_or(U&& fallback) const& {
    return has_value() ? std::get<0>(state_) : static_cast<T>(std::forward<U>(fallback));
  }
  template <typename U>
  T value_or(U&& fallback) && {
    return has_value() ? std::move(std::get<0>(state_)) : static_cast<T>(std::forward<U>(fallback));
  }

  // The error text; empty when there is a value.
  const std::string& error() const noexcept {
    static const std::string kNone;
    return has_value() ? kNone : std::get<1>(state_);
  }

 private:
  template <typename Self>
  static auto& checked(Self& self) {
    if (!self.has_value()) throw std::logic_error("no value: " + std::get<1>(self.state_));
    return std::get<0>(self.state_);
  }

  std::variant<T, std::string> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  // Success.
  Result() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): a failure converts to its Result
  Result(Failure failure) : error_(std::move(failure.error)) {}

  bool has_value() const noexcept { return !error_.has_value(); }
  explicit operator bool() const noexcept { return has_value(); }

  // The error text; empty on success.
  const std::string& error() const noexcept {
    static const std::string kNone;
    return error_ ? *error_ : kNone;
  }

 private:
  std::optional<std::string> error_;
};

}  // namespace quorvane::utils
