#pragma once
// The table of bound methods that page scripts call by package, type and method.
//
// A service's method is bound in one line, straight from its member function:
//
//   registry.Bind("sym", "Sym", "Encrypt", &Sym::Encrypt, symService);
//
// The parameter list of the member function decides how the JSON argument array is
// decoded (by position, strictly by JSON type: a number is never taken for a text, a
// number that does not fit is refused) and the result is encoded with the JSON
// library's own conversions; records convert through their `to_json`/`from_json` and
// are named for the page side with QUORVANE_BRIDGE_RECORD. The registry describes every
// bound method (names, argument kinds, result kind); the page-side contract is
// generated from that description and checked by a test, so the two sides cannot drift.
//
// Handlers run on background tasks, so the services they call must tolerate concurrent
// calls. Call() never throws: a wrong name, wrong arguments or a handler that throws
// anyway all come back as an error text.
#include <cstdint>
#include <functional>
#include <initializer_list>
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

// A handler may move values out of the argument array it is given.
using Handler = std::function<Json(Json& args)>;

struct Reply {
  bool ok = false;
  Json result;        // the method's result when ok (null for methods without result)
  std::string error;  // why the call could not be made when !ok
};

// Bytes for a bound method (a file's content): they cross the bridge as standard base64
// text (RFC 4648 alphabet, "=" padding; line breaks are skipped), a third larger than the
// bytes, where a JSON array of numbers took about four times their size; such an array
// of numbers from 0 to 255 is still accepted.
struct Bytes {
  std::string data;

  Bytes() = default;
  Bytes(std::initializer_list<std::uint8_t> values) : data(values.begin(), values.end()) {}
  explicit Bytes(std::string bytes) : data(std::move(bytes)) {}
};

// What the page side needs to know of one bound method. Kinds are "void", "bool",
// "string", "bytes", "json" (any JSON value), "int32", "uint8", "int64", "uint64"... (integers by
// signedness and width), "float64", a record's name such as "config.Conf", and any of
// these followed by "[]" for a list.
struct MethodInfo {
  std::string pkg, type, method;
  std::vector<std::string> args;
  std::string result;

  std::string Name() const { return pkg + "." + type + "." + method; }
};

// Names a record type for the description; specialised by QUORVANE_BRIDGE_RECORD.
template <typename T>
struct RecordName;

// Declares that T crosses the bridge as a record named NAME ("package.Type"). Use at
// global scope, next to the record's to_json/from_json.
#define QUORVANE_BRIDGE_RECORD(T, NAME)        \
  template <>                                  \
  struct quorvane::bridge::RecordName<T> {     \
    static constexpr const char* value = NAME; \
  }

namespace detail {

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <typename T, typename = void>
struct HasRecordName : std::false_type {};
template <typename T>
struct HasRecordName<T, std::void_t<decltype(RecordName<T>::value)>> : std::true_type {};

// Decodes a Bytes argument (base64 text or a list of numbers); throws ArgumentError.
Bytes DecodeBytes(Json& value);

template <typename T>
std::string KindOf() {
  if constexpr (std::is_void_v<T>) {
    return "void";
  } else if constexpr (std::is_same_v<T, Bytes>) {
    return "bytes";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "bool";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "string";
  } else if constexpr (std::is_same_v<T, Json>) {
    return "json";
  } else if constexpr (std::is_integral_v<T>) {
    return std::string(std::is_signed_v<T> ? "int" : "uint") + std::to_string(sizeof(T) * 8);
  } else if constexpr (std::is_floating_point_v<T>) {
    return "float64";
  } else if constexpr (IsVector<T>::value) {
    return KindOf<typename T::value_type>() + "[]";
  } else {
    static_assert(
        HasRecordName<T>::value,
        "a record crossing the bridge needs QUORVANE_BRIDGE_RECORD and to_json/from_json");
    return RecordName<T>::value;
  }
}

// Decodes one value strictly by JSON type; throws ArgumentError (without position).
// Texts, lists and values are moved out of the argument rather than copied: an argument
// may be megabytes.
template <typename T>
T Decode(Json& value) {
  if constexpr (std::is_same_v<T, Json>) {
    return std::move(value);
  } else if constexpr (std::is_same_v<T, Bytes>) {
    return DecodeBytes(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) throw ArgumentError("has the wrong type");
    return std::move(value.get_ref<std::string&>());
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) throw ArgumentError("has the wrong type");
    return value.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    // A number that does not fit the parameter is refused rather than truncated.
    if (value.is_number_unsigned()) {
      auto v = value.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        throw ArgumentError("is out of range");
      return static_cast<T>(v);
    }
    if (!value.is_number_integer()) throw ArgumentError("has the wrong type");
    auto v = value.get<std::int64_t>();
    if constexpr (std::is_signed_v<T>) {
      if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) {
        throw ArgumentError("is out of range");
      }
    } else {
      if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<T>::max()) {
        throw ArgumentError("is out of range");
      }
    }
    return static_cast<T>(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!value.is_number()) throw ArgumentError("has the wrong type");
    return value.get<T>();
  } else if constexpr (IsVector<T>::value) {
    if (!value.is_array()) throw ArgumentError("has the wrong type");
    T out;
    out.reserve(value.size());
    for (Json& item : value) out.push_back(Decode<typename T::value_type>(item));
    return out;
  } else {
    // A record: its from_json decides, and its message says what was wrong.
    try {
      return value.get<T>();
    } catch (const ArgumentError&) {
      throw;
    } catch (const std::exception& e) {
      throw ArgumentError(e.what());
    }
  }
}

template <typename T>
T Arg(Json& args, std::size_t index) {
  try {
    return Decode<T>(args.at(index));
  } catch (const std::exception& e) {
    throw ArgumentError("argument " + std::to_string(index + 1) + " " + e.what());
  }
}

template <typename R, typename... A, typename Call, std::size_t... I>
Json Invoke(const Call& call, Json& args, std::index_sequence<I...>) {
  // Braced initialisation decodes left to right, so the first faulty argument is named.
  std::tuple<std::decay_t<A>...> decoded{Arg<std::decay_t<A>>(args, I)...};
  if constexpr (std::is_void_v<R>) {
    std::apply(call, std::move(decoded));
    return Json();
  } else {
    return Json(std::apply(call, std::move(decoded)));
  }
}

template <typename R, typename... A, typename Call>
Handler MakeHandler(Call call) {
  return [call = std::move(call)](Json& args) -> Json {
    if (!args.is_array() || args.size() != sizeof...(A)) {
      throw ArgumentError("expected " + std::to_string(sizeof...(A)) + " argument(s)");
    }
    return Invoke<R, A...>(call, args, std::index_sequence_for<A...>{});
  };
}

template <typename R, typename... A>
MethodInfo Describe(const std::string& pkg, const std::string& type, const std::string& method) {
  return MethodInfo{pkg, type, method, {KindOf<std::decay_t<A>>()...}, KindOf<std::decay_t<R>>()};
}

template <typename F>
struct Signature;
template <typename R, typename... A>
struct Signature<std::function<R(A...)>> {
  using Result = R;
  template <typename Call>
  static Handler Make(Call call) {
    return MakeHandler<R, A...>(std::move(call));
  }
  static MethodInfo Info(const std::string& pkg, const std::string& type,
                         const std::string& method) {
    return Describe<R, A...>(pkg, type, method);
  }
};

}  // namespace detail

class Registry {
 public:
  // Binds a member function of a service; the service must outlive the registry's use.
  template <typename C, typename R, typename... A>
  void Bind(const std::string& pkg, const std::string& type, const std::string& method,
            R (C::*fn)(A...), C& service) {
    add(detail::Describe<R, A...>(pkg, type, method),
        detail::MakeHandler<R, A...>([fn, &service](auto&&... a) -> R {
          return (service.*fn)(std::forward<decltype(a)>(a)...);
        }));
  }
  template <typename C, typename R, typename... A>
  void Bind(const std::string& pkg, const std::string& type, const std::string& method,
            R (C::*fn)(A...) const, const C& service) {
    add(detail::Describe<R, A...>(pkg, type, method),
        detail::MakeHandler<R, A...>([fn, &service](auto&&... a) -> R {
          return (service.*fn)(std::forward<decltype(a)>(a)...);
        }));
  }

  // Binds any other callable (shell operations that have no service of their own);
  // decoding and description follow its parameter list as for member functions.
  template <typename F>
  void Bind(const std::string& pkg, const std::string& type, const std::string& method, F fn) {
    using Sig = detail::Signature<decltype(std::function(fn))>;
    add(Sig::Info(pkg, type, method), Sig::Make(std::move(fn)));
  }

  // Runs one bound method; args (null for none) is consumed.
  Reply Call(const std::string& pkg, const std::string& type, const std::string& method,
             Json args) const;

  // Decodes a call envelope {"pkg","type","method","args"} and runs it.
  Reply CallEnvelope(const Json& envelope) const;

  // Every bound name, "pkg.Type.Method", in ascending order.
  std::vector<std::string> Names() const;

  // The description of every bound method, ordered by name.
  std::vector<MethodInfo> Describe() const;

 private:
  struct Entry {
    MethodInfo info;
    Handler handler;
  };
  // A later registration of the same name replaces the earlier one.
  void add(MethodInfo info, Handler handler);

  std::map<std::string, Entry> entries_;
};

// The page-side contract generated from a registry's description: a TypeScript module
// whose interface `Contract` maps each "pkg.Type.Method" to its argument tuple and
// result type. Records are looked up in the hand-written `Records` interface.
std::string ContractModule(const std::vector<MethodInfo>& methods);

}  // namespace quorvane::bridge
