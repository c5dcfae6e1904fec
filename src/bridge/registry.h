#pragma once
// The table of bound methods that page scripts call by package, type and method.
//
// A handler receives the call's arguments as a JSON array and returns the result as
// JSON. Handlers run on a background task of their own, so the services they call must
// tolerate concurrent calls. Call() never throws: a wrong name, wrong arguments or a
// handler that throws anyway all come back as an error text.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "bridge/json.h"

namespace quorvane::bridge {

// Thrown by argument decoding; turned into an error reply by Registry::Call.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Handler = std::function<Json(const Json& args)>;

struct Reply {
  bool ok = false;
  Json result;        // the method's result when ok (null for methods without result)
  std::string error;  // why the call could not be made when !ok
};

namespace detail {

template <typename T>
T Arg(const Json& args, std::size_t index) {
  const Json& value = args.at(index);
  try {
    if constexpr (std::is_same_v<T, Json>) {
      return value;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!value.is_string()) throw ArgumentError("");
      return value.get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!value.is_boolean()) throw ArgumentError("");
      return value.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      // A number that does not fit the parameter is refused rather than truncated.
      if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) throw ArgumentError("");
        return static_cast<T>(v);
      }
      if (!value.is_number_integer()) throw ArgumentError("");
      auto v = value.get<std::int64_t>();
      if constexpr (std::is_signed_v<T>) {
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) throw ArgumentError("");
      } else {
        if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<T>::max()) throw ArgumentError("");
      }
      return static_cast<T>(v);
    } else {
      return value.get<T>();
    }
  } catch (const std::exception&) {
    throw ArgumentError("argument " + std::to_string(index + 1) + " has the wrong type");
  }
}

template <typename R, typename... A, std::size_t... I>
Json Invoke(const std::function<R(A...)>& fn, const Json& args, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    fn(Arg<std::decay_t<A>>(args, I)...);
    return Json();
  } else {
    return Json(fn(Arg<std::decay_t<A>>(args, I)...));
  }
}

template <typename R, typename... A>
Handler MakeHandler(std::function<R(A...)> fn) {
  return [fn = std::move(fn)](const Json& args) -> Json {
    if (!args.is_array() || args.size() != sizeof...(A)) {
      throw ArgumentError("expected " + std::to_string(sizeof...(A)) + " argument(s)");
    }
    return Invoke(fn, args, std::index_sequence_for<A...>{});
  };
}

}  // namespace detail

class Registry {
 public:
  // Registers a raw handler under "pkg.Type.Method". A later registration of the same
  // name replaces the earlier one.
  void Add(const std::string& pkg, const std::string& type, const std::string& method, Handler handler);

  // Registers any callable; its parameters are decoded from the argument array by
  // position and strictly by JSON type (a number is never taken for a text).
  template <typename F>
  void Bind(const std::string& pkg, const std::string& type, const std::string& method, F fn) {
    Add(pkg, type, method, detail::MakeHandler(std::function(std::move(fn))));
  }

  Reply Call(const std::string& pkg, const std::string& type, const std::string& method,
             const Json& args) const;

  // Decodes a call envelope {"pkg","type","method","args"} and runs it.
  Reply CallEnvelope(const Json& envelope) const;

  // Every bound name, "pkg.Type.Method", in ascending order.
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, Handler> handlers_;
};

}  // namespace quorvane::bridge
