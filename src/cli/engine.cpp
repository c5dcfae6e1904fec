// The script engine module (see engine.h): a JavaScriptCore context with the host object
// the command line's scripts use. It speaks JavaScriptCore's C interface, which hands
// over a string's UTF-16 characters at once: texts of many megabytes cross between the
// script and the program in a few milliseconds instead of character by character.
#include "cli/engine.h"

#include <JavaScriptCore/JavaScript.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "utils/utf8/utf8.h"

namespace {

using quorvane::bridge::Json;
using quorvane::cli::ScriptRun;

// The run in progress, for the host's call function.
const ScriptRun* currentRun = nullptr;

// Writes everything, through interruptions; a closed pipe ends the writing quietly.
void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Reads the whole file or stream into memory owned by malloc. Returns false with errno's
// text in `error`.
bool readAll(const char* path, char** data, std::size_t* size, std::string* error) {
  const bool standardInput = std::strcmp(path, "-") == 0;
  int fd = standardInput ? 0 : ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  std::size_t capacity = 64 * 1024;
  if (::fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      *error = std::strerror(EISDIR);
      if (!standardInput) ::close(fd);
      return false;
    }
    if (S_ISREG(st.st_mode) && st.st_size > 0) capacity = static_cast<std::size_t>(st.st_size) + 1;
  }
  char* buffer = static_cast<char*>(std::malloc(capacity));
  std::size_t used = 0;
  for (;;) {
    if (used == capacity) {
      capacity *= 2;
      buffer = static_cast<char*>(std::realloc(buffer, capacity));
    }
    ssize_t n = ::read(fd, buffer + used, capacity - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = std::strerror(errno);
      std::free(buffer);
      if (!standardInput) ::close(fd);
      return false;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (!standardInput) ::close(fd);
  *data = buffer;
  *size = used;
  return true;
}

// --- strings ---------------------------------------------------------------------------

struct StringRelease {
  void operator()(OpaqueJSString* s) const { JSStringRelease(s); }
};
using String = std::unique_ptr<OpaqueJSString, StringRelease>;

String makeString(const char* text) { return String(JSStringCreateWithUTF8CString(text)); }

// The index of the first byte at or after `from` that is not ASCII.
std::size_t asciiPrefix(const unsigned char* bytes, std::size_t size, std::size_t from) {
  std::size_t i = from;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (i < size && bytes[i] < 0x80) i++;
  return i;
}

// UTF-8 bytes as a script string; every byte that starts no valid sequence becomes U+FFFD.
JSValueRef stringFromUtf8(JSContextRef context, std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  // Left uninitialised: every unit up to `out` is written below.
  std::unique_ptr<JSChar[]> units(new JSChar[text.size() ? text.size() : 1]);
  std::size_t out = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t ascii = asciiPrefix(bytes, text.size(), i);
    for (; i < ascii; i++) units[out++] = bytes[i];
    if (i >= text.size()) break;
    char32_t cp;
    const std::size_t length = quorvane::utils::utf8::Decode(text, i, cp);
    if (length == 0) {
      cp = quorvane::utils::utf8::kReplacement;
      i++;
    } else {
      i += length;
    }
    // A sequence of n bytes gives at most n units, so the buffer is large enough.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units[out++] = static_cast<JSChar>(0xD800 + (cp >> 10));
      units[out++] = static_cast<JSChar>(0xDC00 + (cp & 0x3FF));
    } else {
      units[out++] = static_cast<JSChar>(cp);
    }
  }
  String string(JSStringCreateWithCharacters(units.get(), out));
  return JSValueMakeString(context, string.get());
}

// A script string's UTF-16 units as UTF-8, handed to `sink` in pieces of at most about a
// megabyte; a lone surrogate becomes U+FFFD.
template <typename Sink>
void utf8Pieces(const JSChar* units, std::size_t length, Sink&& sink) {
  constexpr std::size_t kPiece = 1 << 20;
  // Room for one more code point (four bytes) after a full piece.
  std::unique_ptr<char[]> buffer(new char[kPiece + 4]);
  char* out = buffer.get();
  std::size_t used = 0;
  for (std::size_t i = 0; i < length; i++) {
    std::uint32_t c = units[i];
    if (c < 0x80) {
      out[used++] = static_cast<char>(c);
    } else if (c < 0x800) {
      out[used++] = static_cast<char>(0xC0 | (c >> 6));
      out[used++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      if (c >= 0xD800 && c < 0xE000) {
        if (c < 0xDC00 && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
          c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00u);
        } else {
          c = 0xFFFD;  // a lone surrogate
        }
      }
      if (c < 0x10000) {
        out[used++] = static_cast<char>(0xE0 | (c >> 12));
      } else {
        out[used++] = static_cast<char>(0xF0 | (c >> 18));
        out[used++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      }
      out[used++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out[used++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    if (used >= kPiece) {
      sink(std::string_view(out, used));
      used = 0;
    }
  }
  if (used) sink(std::string_view(out, used));
}

std::string utf8Of(JSContextRef context, JSValueRef value) {
  String string(JSValueToStringCopy(context, value, nullptr));
  std::string text;
  if (!string) return text;
  text.reserve(JSStringGetLength(string.get()));
  utf8Pieces(JSStringGetCharactersPtr(string.get()), JSStringGetLength(string.get()),
             [&](std::string_view piece) { text.append(piece); });
  return text;
}

// --- values ----------------------------------------------------------------------------

JSValueRef property(JSContextRef context, JSObjectRef object, const char* name) {
  return JSObjectGetProperty(context, object, makeString(name).get(), nullptr);
}

void setProperty(JSContextRef context, JSObjectRef object, const char* name, JSValueRef value) {
  JSObjectSetProperty(context, object, makeString(name).get(), value, kJSPropertyAttributeNone,
                      nullptr);
}

JSValueRef error(JSContextRef context, const std::string& message) {
  JSValueRef text = stringFromUtf8(context, message);
  return JSObjectMakeError(context, 1, &text, nullptr);
}

bool isUint8Array(JSContextRef context, JSValueRef value) {
  return JSValueGetTypedArrayType(context, value, nullptr) == kJSTypedArrayTypeUint8Array;
}

// The bytes of a Uint8Array, which may be a view into part of its buffer: the engine's
// bytes pointer is that of the whole buffer.
std::string_view bytesOf(JSContextRef context, JSValueRef value) {
  JSObjectRef array = JSValueToObject(context, value, nullptr);
  const auto* data =
      static_cast<const char*>(JSObjectGetTypedArrayBytesPtr(context, array, nullptr));
  const std::size_t offset = JSObjectGetTypedArrayByteOffset(context, array, nullptr);
  const std::size_t size = JSObjectGetTypedArrayByteLength(context, array, nullptr);
  return data ? std::string_view(data + offset, size) : std::string_view();
}

// A Uint8Array over memory from malloc, which the engine frees.
JSValueRef bytesValue(JSContextRef context, char* data, std::size_t size, JSValueRef* exception) {
  return JSObjectMakeTypedArrayWithBytesNoCopy(
      context, kJSTypedArrayTypeUint8Array, size ? data : static_cast<char*>(std::malloc(1)), size,
      [](void* bytes, void*) { std::free(bytes); }, nullptr, exception);
}

// A script value as JSON: strings, numbers, booleans, null, arrays and plain objects.
Json toJson(JSContextRef context, JSValueRef value, int depth = 0) {
  if (depth > 64) return nullptr;
  if (JSValueIsString(context, value)) return utf8Of(context, value);
  if (JSValueIsNumber(context, value)) {
    const double number = JSValueToNumber(context, value, nullptr);
    if (std::isfinite(number) && number == std::trunc(number) &&
        std::fabs(number) < 9007199254740992.0) {
      return static_cast<std::int64_t>(number);
    }
    return number;
  }
  if (JSValueIsBoolean(context, value)) return JSValueToBoolean(context, value);
  if (JSValueIsArray(context, value)) {
    JSObjectRef array = JSValueToObject(context, value, nullptr);
    Json items = Json::array();
    const auto length = static_cast<unsigned>(
        JSValueToNumber(context, property(context, array, "length"), nullptr));
    for (unsigned i = 0; i < length; i++) {
      items.push_back(
          toJson(context, JSObjectGetPropertyAtIndex(context, array, i, nullptr), depth + 1));
    }
    return items;
  }
  if (isUint8Array(context, value)) {
    // Bytes are a text argument as they are (UTF-8, as the script saw to): they are not
    // widened to a script string and back. Room for a padding block is left after them,
    // so that a service which pads in place does not move them again.
    const std::string_view bytes = bytesOf(context, value);
    std::string text;
    text.reserve(bytes.size() + 64);
    text.assign(bytes);
    return Json(std::move(text));
  }
  if (JSValueIsObject(context, value)) {
    JSObjectRef object = JSValueToObject(context, value, nullptr);
    if (JSObjectIsFunction(context, object)) return nullptr;
    Json members = Json::object();
    JSPropertyNameArrayRef names = JSObjectCopyPropertyNames(context, object);
    const std::size_t count = JSPropertyNameArrayGetCount(names);
    for (std::size_t i = 0; i < count; i++) {
      JSStringRef name = JSPropertyNameArrayGetNameAtIndex(names, i);
      std::string key;
      utf8Pieces(JSStringGetCharactersPtr(name), JSStringGetLength(name),
                 [&](std::string_view p) { key.append(p); });
      members[key] =
          toJson(context, JSObjectGetProperty(context, object, name, nullptr), depth + 1);
    }
    JSPropertyNameArrayRelease(names);
    return members;
  }
  return nullptr;
}

// --- the host object -------------------------------------------------------------------

#define HOST_FUNCTION(name)                                                         \
  JSValueRef name(JSContextRef context, JSObjectRef, JSObjectRef, std::size_t argc, \
                  const JSValueRef argv[], JSValueRef* exception)

// readFile(path): the bytes of a file, or of standard input for "-".
HOST_FUNCTION(readFile) {
  const std::string path =
      argc > 0 && !JSValueIsUndefined(context, argv[0]) ? utf8Of(context, argv[0]) : "-";
  char* data = nullptr;
  std::size_t size = 0;
  std::string reason;
  if (!readAll(path.c_str(), &data, &size, &reason)) {
    *exception = error(context, reason);
    return JSValueMakeUndefined(context);
  }
  return bytesValue(context, data, size, exception);
}

// utf8Decode(bytes): the text of UTF-8 bytes.
HOST_FUNCTION(utf8Decode) {
  if (argc < 1 || !isUint8Array(context, argv[0])) {
    *exception = error(context, "utf8Decode takes a Uint8Array");
    return JSValueMakeUndefined(context);
  }
  return stringFromUtf8(context, bytesOf(context, argv[0]));
}

// utf8Encode(text): the UTF-8 bytes of a text.
HOST_FUNCTION(utf8Encode) {
  const std::string text = argc > 0 ? utf8Of(context, argv[0]) : "";
  char* data = static_cast<char*>(std::malloc(text.size() ? text.size() : 1));
  std::memcpy(data, text.data(), text.size());
  return bytesValue(context, data, text.size(), exception);
}

// env(name): an environment variable, or undefined.
HOST_FUNCTION(env) {
  (void)exception;
  const std::string name = argc > 0 ? utf8Of(context, argv[0]) : "";
  const char* value = std::getenv(name.c_str());
  return value ? stringFromUtf8(context, value) : JSValueMakeUndefined(context);
}

// randomBytes(bytes): fills a Uint8Array with bytes of the kernel's random source
// (getrandom), for the identifiers the scripts generate; a bare script engine has no
// crypto object.
HOST_FUNCTION(randomBytes) {
  if (argc < 1 || !isUint8Array(context, argv[0])) {
    *exception = error(context, "randomBytes takes a Uint8Array");
    return JSValueMakeUndefined(context);
  }
  std::string_view bytes = bytesOf(context, argv[0]);
  auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = getrandom(data + done, bytes.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      *exception = error(context, std::strerror(errno));
      return JSValueMakeUndefined(context);
    }
    done += static_cast<std::size_t>(n);
  }
  return argv[0];
}

// Runs the back-end method of a call or callBytes: false with a thrown Error when the
// call cannot be made.
bool callBackEnd(JSContextRef context, std::size_t argc, const JSValueRef argv[], Json& result,
                 JSValueRef* exception) {
  const std::string method = argc > 0 ? utf8Of(context, argv[0]) : "";
  Json arguments = argc > 1 ? toJson(context, argv[1]) : Json::array();
  std::string reason;
  if (!currentRun->call ||
      !currentRun->call(currentRun->callContext, method, arguments, result, reason)) {
    *exception = error(context, reason.empty() ? "the back end is not available" : reason);
    return false;
  }
  return true;
}

// call(method, args): the back-end method's result, or a thrown Error with its text.
HOST_FUNCTION(call) {
  Json result;
  if (!callBackEnd(context, argc, argv, result, exception)) return JSValueMakeUndefined(context);
  if (result.is_string()) return stringFromUtf8(context, result.get_ref<const std::string&>());
  const std::string text = result.dump(-1, ' ', false, Json::error_handler_t::replace);
  return JSValueMakeFromJSONString(context, makeString(text.c_str()).get());
}

// callBytes(method, args): the UTF-8 bytes of the text the method answers (of its JSON
// text for any other result), handed over without a copy.
HOST_FUNCTION(callBytes) {
  Json result;
  if (!callBackEnd(context, argc, argv, result, exception)) return JSValueMakeUndefined(context);
  auto* text = new std::string(result.is_string()
                                   ? std::move(result.get_ref<std::string&>())
                                   : result.dump(-1, ' ', false, Json::error_handler_t::replace));
  return JSObjectMakeTypedArrayWithBytesNoCopy(
      context, kJSTypedArrayTypeUint8Array, text->data(), text->size(),
      [](void*, void* owner) { delete static_cast<std::string*>(owner); }, text, exception);
}

// isUtf8(bytes): whether the bytes are well-formed UTF-8, so that decoding them and
// encoding the text again gives the same bytes.
HOST_FUNCTION(isUtf8) {
  if (argc < 1 || !isUint8Array(context, argv[0])) {
    *exception = error(context, "isUtf8 takes a Uint8Array");
    return JSValueMakeUndefined(context);
  }
  const std::string_view text = bytesOf(context, argv[0]);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  for (;;) {
    i = asciiPrefix(bytes, text.size(), i);
    if (i >= text.size()) return JSValueMakeBoolean(context, true);
    char32_t cp;
    const std::size_t length = quorvane::utils::utf8::Decode(text, i, cp);
    if (length == 0) return JSValueMakeBoolean(context, false);
    i += length;
  }
}

void addFunction(JSContextRef context, JSObjectRef object, const char* name,
                 JSObjectCallAsFunctionCallback body) {
  String string = makeString(name);
  JSObjectSetProperty(context, object, string.get(),
                      JSObjectMakeFunctionWithCallback(context, string.get(), body),
                      kJSPropertyAttributeNone, nullptr);
}

// --- running ---------------------------------------------------------------------------

// What went wrong in the script: where, what and the stack.
std::string exceptionText(JSContextRef context, JSValueRef exception) {
  std::string text = utf8Of(context, exception);
  if (JSValueIsObject(context, exception)) {
    JSObjectRef object = JSValueToObject(context, exception, nullptr);
    JSValueRef line = property(context, object, "line");
    if (JSValueIsNumber(context, line)) {
      text = utf8Of(context, property(context, object, "sourceURL")) + ":" + utf8Of(context, line) +
             ":" + utf8Of(context, property(context, object, "column")) + " " + text;
    }
    JSValueRef stack = property(context, object, "stack");
    if (JSValueIsString(context, stack)) text += "\n" + utf8Of(context, stack);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

void writeString(JSContextRef context, int fd, JSValueRef value) {
  String string(JSValueToStringCopy(context, value, nullptr));
  if (!string) return;
  utf8Pieces(JSStringGetCharactersPtr(string.get()), JSStringGetLength(string.get()),
             [fd](std::string_view piece) { writeAll(fd, piece.data(), piece.size()); });
}

void writeValue(JSContextRef context, int fd, JSValueRef value) {
  if (!value || JSValueIsUndefined(context, value) || JSValueIsNull(context, value)) return;
  if (isUint8Array(context, value)) {
    std::string_view bytes = bytesOf(context, value);
    writeAll(fd, bytes.data(), bytes.size());
    return;
  }
  // The engine hands out a string's characters as UTF-16, a copy of twice its length for
  // a string stored in one byte per character: a long text goes out in slices (views of
  // the text, not copies), so that only one slice at a time is widened.
  constexpr double kSlice = 1 << 20;
  JSObjectRef pieces = nullptr;
  if (JSValueIsString(context, value)) {
    static const char* kSlices =
        "(s, n) => { const p = []; for (let i = 0; i < s.length;) { let e = Math.min(s.length, i + "
        "n); "
        "const c = s.charCodeAt(e - 1); if (c >= 0xD800 && c < 0xDC00 && e < s.length) e++; "
        "p.push(s.slice(i, e)); i = e } return p }";
    JSValueRef slicer =
        JSEvaluateScript(context, makeString(kSlices).get(), nullptr, nullptr, 1, nullptr);
    JSValueRef args[] = {value, JSValueMakeNumber(context, kSlice)};
    JSObjectRef slice = slicer ? JSValueToObject(context, slicer, nullptr) : nullptr;
    JSValueRef made =
        slice ? JSObjectCallAsFunction(context, slice, nullptr, 2, args, nullptr) : nullptr;
    if (made && JSValueIsArray(context, made)) pieces = JSValueToObject(context, made, nullptr);
  }
  if (!pieces) {
    writeString(context, fd, value);
    return;
  }
  const auto count =
      static_cast<unsigned>(JSValueToNumber(context, property(context, pieces, "length"), nullptr));
  for (unsigned i = 0; i < count; i++)
    writeString(context, fd, JSObjectGetPropertyAtIndex(context, pieces, i, nullptr));
}

void reportFailure(JSContextRef context, JSValueRef exception) {
  const std::string text = "quorvane: " + exceptionText(context, exception) + "\n";
  writeAll(2, text.data(), text.size());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int quorvane_script_main(const ScriptRun* run) {
  currentRun = run;
  JSGlobalContextRef context = JSGlobalContextCreate(nullptr);
  JSObjectRef global = JSContextGetGlobalObject(context);
  JSObjectRef host = JSObjectMake(context, nullptr, nullptr);
  addFunction(context, host, "readFile", readFile);
  addFunction(context, host, "utf8Decode", utf8Decode);
  addFunction(context, host, "utf8Encode", utf8Encode);
  addFunction(context, host, "env", env);
  addFunction(context, host, "randomBytes", randomBytes);
  addFunction(context, host, "call", call);
  addFunction(context, host, "callBytes", callBytes);
  addFunction(context, host, "isUtf8", isUtf8);
  setProperty(context, global, "__quorvaneHost", host);

  const std::string source(run->source);
  const std::string uri = "quorvane:/cli/" + std::string(run->name) + ".js";
  JSValueRef exception = nullptr;
  JSEvaluateScript(context, makeString(source.c_str()).get(), nullptr,
                   makeString(uri.c_str()).get(), 1, &exception);
  if (exception) {
    reportFailure(context, exception);
    return 1;
  }
  std::vector<JSValueRef> arguments;
  for (int i = 0; i < run->argc; i++) arguments.push_back(stringFromUtf8(context, run->argv[i]));
  JSObjectRef argv = JSObjectMakeArray(context, arguments.size(), arguments.data(), nullptr);
  JSObjectRef command =
      JSValueToObject(context, property(context, global, "quorvaneCommand"), nullptr);
  JSValueRef argvValue = argv;
  JSValueRef outcome =
      command ? JSObjectCallAsFunction(context, command, nullptr, 1, &argvValue, &exception)
              : nullptr;
  if (!exception && outcome && JSValueIsUndefined(context, outcome)) {
    // An asynchronous rule: its promise settled in the jobs the engine ran as the call
    // returned, and left the outcome behind.
    outcome = property(context, global, "quorvaneOutcome");
  }
  if (exception) {
    // A rule that failed in a way it did not foresee: a failure of this input.
    reportFailure(context, exception);
    return 1;
  }
  if (!outcome || !JSValueIsObject(context, outcome)) return 1;
  JSObjectRef result = JSValueToObject(context, outcome, nullptr);
  const int status =
      static_cast<int>(JSValueToNumber(context, property(context, result, "status"), nullptr));
  writeValue(context, 1, property(context, result, "stdout"));
  if (JSValueToBoolean(context, property(context, result, "lineEnd"))) writeAll(1, "\n", 1);
  writeValue(context, 2, property(context, result, "stderr"));
  // The process ends right after: the context's memory goes with it, unreleased, which
  // saves collecting a heap that may hold the whole input several times over.
  return status;
}
