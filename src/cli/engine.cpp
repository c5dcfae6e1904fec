// The script engine module (see engine.h): a JavaScriptCore context with the host object
// the command line's scripts use.
#include "cli/engine.h"

#include <fcntl.h>
#include <jsc/jsc.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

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

// Reads the whole file or stream into memory owned by g_malloc. Returns false with
// errno's text in `error`.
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
  char* buffer = static_cast<char*>(g_malloc(capacity));
  std::size_t used = 0;
  for (;;) {
    if (used == capacity) {
      capacity *= 2;
      buffer = static_cast<char*>(g_realloc(buffer, capacity));
    }
    ssize_t n = ::read(fd, buffer + used, capacity - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = std::strerror(errno);
      g_free(buffer);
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

// A Uint8Array over memory that the engine frees with g_free.
JSCValue* bytesValue(JSCContext* context, char* data, std::size_t size) {
  JSCValue* buffer = jsc_value_new_array_buffer(context, data, size, g_free, data);
  JSCValue* array = jsc_value_new_typed_array_with_buffer(buffer, JSC_TYPED_ARRAY_UINT8, 0, -1);
  g_object_unref(buffer);
  return array;
}

JSCValue* readFile(const char* path, gpointer) {
  JSCContext* context = jsc_context_get_current();
  char* data = nullptr;
  std::size_t size = 0;
  std::string error;
  if (!readAll(path ? path : "-", &data, &size, &error)) {
    jsc_context_throw(context, error.c_str());
    return jsc_value_new_undefined(context);
  }
  return bytesValue(context, data, size);
}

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

// The bytes as valid UTF-8: every byte that starts no valid sequence becomes U+FFFD.
// Valid input is handed back without a copy (`owned` stays empty).
std::string_view validUtf8(std::string_view text, std::string& owned) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = asciiPrefix(bytes, text.size(), 0);
  bool copying = false;
  std::size_t copiedUpTo = 0;
  while (i < text.size()) {
    char32_t cp;
    std::size_t length = quorvane::utils::utf8::Decode(text, i, cp);
    if (length == 0) {
      if (!copying) {
        owned.reserve(text.size() + 16);
        copying = true;
      }
      owned.append(text.substr(copiedUpTo, i - copiedUpTo));
      quorvane::utils::utf8::Append(owned, quorvane::utils::utf8::kReplacement);
      i++;
      copiedUpTo = i;
    } else {
      i += length;
    }
    i = asciiPrefix(bytes, text.size(), i);
  }
  if (!copying) return text;
  owned.append(text.substr(copiedUpTo));
  return owned;
}

JSCValue* utf8Decode(JSCValue* array, gpointer) {
  JSCContext* context = jsc_context_get_current();
  if (!jsc_value_is_typed_array(array)) {
    jsc_context_throw(context, "utf8Decode takes a Uint8Array");
    return jsc_value_new_undefined(context);
  }
  gsize length = 0;
  const char* data = static_cast<const char*>(jsc_value_typed_array_get_data(array, &length));
  std::string owned;
  std::string_view text = validUtf8(std::string_view(data ? data : "", data ? length : 0), owned);
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
  g_bytes_unref(bytes);
  return value;
}

JSCValue* utf8Encode(JSCValue* text, gpointer) {
  JSCContext* context = jsc_context_get_current();
  GBytes* bytes = jsc_value_to_string_as_bytes(text);
  gsize size = 0;
  const void* data = g_bytes_get_data(bytes, &size);
  char* copy = static_cast<char*>(g_malloc(size ? size : 1));
  if (size) std::memcpy(copy, data, size);
  g_bytes_unref(bytes);
  return bytesValue(context, copy, size);
}

// A script value as JSON: strings, numbers, booleans, null, arrays and plain objects.
// Strings are copied once, with no JSON text in between (a text of many megabytes is
// handed to a service as it is).
Json toJson(JSCValue* value, int depth = 0) {
  if (depth > 64) return nullptr;
  if (jsc_value_is_string(value)) {
    GBytes* bytes = jsc_value_to_string_as_bytes(value);
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    Json text = std::string(data ? data : "", size);
    g_bytes_unref(bytes);
    return text;
  }
  if (jsc_value_is_number(value)) {
    const double number = jsc_value_to_double(value);
    if (std::isfinite(number) && number == std::trunc(number) &&
        std::fabs(number) < 9007199254740992.0) {
      return static_cast<std::int64_t>(number);
    }
    return number;
  }
  if (jsc_value_is_boolean(value)) return static_cast<bool>(jsc_value_to_boolean(value));
  if (jsc_value_is_array(value)) {
    Json array = Json::array();
    JSCValue* lengthValue = jsc_value_object_get_property(value, "length");
    const int length = jsc_value_to_int32(lengthValue);
    g_object_unref(lengthValue);
    for (int i = 0; i < length; i++) {
      JSCValue* item = jsc_value_object_get_property_at_index(value, static_cast<guint>(i));
      array.push_back(toJson(item, depth + 1));
      g_object_unref(item);
    }
    return array;
  }
  if (jsc_value_is_object(value) && !jsc_value_is_function(value)) {
    Json object = Json::object();
    gchar** names = jsc_value_object_enumerate_properties(value);
    for (gchar** name = names; name && *name; name++) {
      JSCValue* member = jsc_value_object_get_property(value, *name);
      object[*name] = toJson(member, depth + 1);
      g_object_unref(member);
    }
    g_strfreev(names);
    return object;
  }
  return nullptr;
}

// host.call(method, args): the back-end method's result, or a thrown Error with its text.
JSCValue* call(const char* method, JSCValue* args, gpointer) {
  JSCContext* context = jsc_context_get_current();
  Json arguments = toJson(args);
  Json result;
  std::string error;
  if (!currentRun->call ||
      !currentRun->call(currentRun->callContext, method ? method : "", arguments, result, error)) {
    jsc_context_throw(context, error.empty() ? "the back end is not available" : error.c_str());
    return jsc_value_new_undefined(context);
  }
  if (result.is_string()) {
    const std::string& text = result.get_ref<const std::string&>();
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
    g_bytes_unref(bytes);
    return value;
  }
  const std::string text = result.dump(-1, ' ', false, Json::error_handler_t::replace);
  return jsc_value_new_from_json(context, text.c_str());
}

char* env(const char* name, gpointer) {
  const char* value = name ? std::getenv(name) : nullptr;
  return value ? g_strdup(value) : nullptr;
}

// Fills a Uint8Array with bytes of the kernel's random source (getrandom), for the
// identifiers the scripts generate; a bare script engine has no crypto object.
JSCValue* randomBytes(JSCValue* array, gpointer) {
  JSCContext* context = jsc_context_get_current();
  if (!jsc_value_is_typed_array(array)) {
    jsc_context_throw(context, "randomBytes takes a Uint8Array");
    return jsc_value_new_undefined(context);
  }
  gsize length = 0;
  auto* data = static_cast<unsigned char*>(jsc_value_typed_array_get_data(array, &length));
  for (gsize done = 0; done < length;) {
    const ssize_t n = getrandom(data + done, length - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      jsc_context_throw(context, std::strerror(errno));
      return jsc_value_new_undefined(context);
    }
    done += static_cast<gsize>(n);
  }
  return JSC_VALUE(g_object_ref(array));
}

void addFunction(JSCContext* context, JSCValue* object, const char* name, GCallback callback,
                 GType result, GType parameter) {
  JSCValue* function =
      jsc_value_new_function(context, name, callback, nullptr, nullptr, result, 1, parameter);
  jsc_value_object_set_property(object, name, function);
  g_object_unref(function);
}

// What went wrong in the script, as "name: message".
std::string exceptionText(JSCException* exception) {
  char* report = jsc_exception_report(exception);
  std::string text = report ? report : "unknown error";
  g_free(report);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

void writeValue(int fd, JSCValue* value) {
  if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value)) return;
  if (jsc_value_is_typed_array(value)) {
    gsize length = 0;
    const char* data = static_cast<const char*>(jsc_value_typed_array_get_data(value, &length));
    writeAll(fd, data, length);
    return;
  }
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  writeAll(fd, data, size);
  g_bytes_unref(bytes);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int quorvane_script_main(const ScriptRun* run) {
  currentRun = run;
  JSCContext* context = jsc_context_new();
  JSCValue* host = jsc_value_new_object(context, nullptr, nullptr);
  addFunction(context, host, "readFile", G_CALLBACK(readFile), JSC_TYPE_VALUE, G_TYPE_STRING);
  addFunction(context, host, "utf8Decode", G_CALLBACK(utf8Decode), JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  addFunction(context, host, "utf8Encode", G_CALLBACK(utf8Encode), JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  addFunction(context, host, "env", G_CALLBACK(env), G_TYPE_STRING, G_TYPE_STRING);
  addFunction(context, host, "randomBytes", G_CALLBACK(randomBytes), JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  JSCValue* callFunction =
      jsc_value_new_function(context, "call", G_CALLBACK(call), nullptr, nullptr, JSC_TYPE_VALUE, 2,
                             G_TYPE_STRING, JSC_TYPE_VALUE);
  jsc_value_object_set_property(host, "call", callFunction);
  g_object_unref(callFunction);
  jsc_context_set_value(context, "__quorvaneHost", host);
  g_object_unref(host);

  const std::string uri = "quorvane:/cli/" + std::string(run->name) + ".js";
  JSCValue* loaded = jsc_context_evaluate_with_source_uri(
      context, run->source.data(), static_cast<gssize>(run->source.size()), uri.c_str(), 1);
  if (loaded) g_object_unref(loaded);
  int status = 1;
  if (JSCException* exception = jsc_context_get_exception(context)) {
    std::string text = "quorvane: " + exceptionText(exception) + "\n";
    writeAll(2, text.data(), text.size());
  } else {
    JSCValue* command = jsc_context_get_value(context, "quorvaneCommand");
    GPtrArray* strings = g_ptr_array_new();
    for (int i = 0; i < run->argc; i++) g_ptr_array_add(strings, run->argv[i]);
    g_ptr_array_add(strings, nullptr);
    JSCValue* argv = jsc_value_new_array_from_strv(
        context, reinterpret_cast<const char* const*>(strings->pdata));
    g_ptr_array_free(strings, TRUE);
    JSCValue* outcome = jsc_value_function_call(command, JSC_TYPE_VALUE, argv, G_TYPE_NONE);
    if (outcome && jsc_value_is_undefined(outcome) && !jsc_context_get_exception(context)) {
      // An asynchronous rule: its promise settled in the jobs the engine ran as the call
      // returned, and left the outcome behind.
      g_object_unref(outcome);
      outcome = jsc_context_evaluate(context, "globalThis.quorvaneOutcome", -1);
    }
    if (JSCException* exception = jsc_context_get_exception(context)) {
      // A rule that failed in a way it did not foresee: a failure of this input.
      std::string text = "quorvane: " + exceptionText(exception) + "\n";
      writeAll(2, text.data(), text.size());
    } else if (outcome && jsc_value_is_object(outcome)) {
      JSCValue* code = jsc_value_object_get_property(outcome, "status");
      status = jsc_value_to_int32(code);
      g_object_unref(code);
      JSCValue* out = jsc_value_object_get_property(outcome, "stdout");
      JSCValue* err = jsc_value_object_get_property(outcome, "stderr");
      writeValue(1, out);
      writeValue(2, err);
      g_object_unref(out);
      g_object_unref(err);
    }
    if (outcome) g_object_unref(outcome);
    g_object_unref(argv);
    g_object_unref(command);
  }
  // The process ends right after: the context's memory goes with it, unfreed, which
  // saves collecting a heap that may hold the whole input several times over.
  return status;
}
