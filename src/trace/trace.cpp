/*
 * Adds the process-wide values to analytics events and queues them on one shared Client, made on
 * first use. Event and Profile first ask IsDisabledAnalytics, then gather their values and hand a
 * JSON object to the client; the Trace service gives pages the same two paths. The client and the
 * build type each sit behind their own mutex. Close ends sending for the current client, so events
 * raised on it afterwards are dropped.
 */
#include "trace/trace.h"

#include <cryptopp/hex.h>
#include <cryptopp/hmac.h>
#include <cryptopp/osrng.h>
#include <cryptopp/sha.h>
#include <execinfo.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <utility>

#include "config/config.h"
#include "utils/runtimes/runtimes.h"

#ifndef QUORVANE_ANALYTICS_URL_DEFAULT
#define QUORVANE_ANALYTICS_URL_DEFAULT "https://api.mixpanel.com"
#endif
#ifndef QUORVANE_ANALYTICS_TOKEN_DEFAULT
#define QUORVANE_ANALYTICS_TOKEN_DEFAULT "9b1c8e02d7a4f6153e0c2b9a7d4e1f68"
#endif

namespace quorvane::trace {
namespace {

// Identifies this client library in every event ("mp_lib").
constexpr const char* kLibraryName = "quorvane-cpp";
constexpr const char* kLibraryVersion = "v1.2.0";
constexpr std::size_t kMaxStack = 65536;
// How long a crash report may hold up the end of the program.
constexpr std::chrono::milliseconds kCrashBudget{2000};

std::string fromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  // A variable set to an empty text counts as unset.
  return value && *value ? std::string(value) : std::string(fallback);
}

std::string makeSessionId() {
  try {
    CryptoPP::AutoSeededRandomPool rng;
    unsigned char bytes[16];
    rng.GenerateBlock(bytes, sizeof bytes);
    // The top four bits become 0100, so a random 0xAB is stored as 0x4B and prints as "4B".
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char* digits = "0123456789ABCDEF";
    std::string id;
    for (int i = 0; i < 16; ++i) {
      // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 digit groups of a UUID.
      if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
      id += digits[bytes[i] >> 4];
      id += digits[bytes[i] & 0x0F];
    }
    return id;
  } catch (const std::exception& e) {
    std::cout << "Error generating UUID: " << e.what() << std::endl;
    return "";
  }
}

// The process's client. Never destroyed: the program may end while a request is still
// in flight, and its worker must not meet a destroyed client.
struct Holder {
  std::mutex mu;
  std::shared_ptr<Client> client;
};

Holder& holder() {
  static Holder* h = new Holder();
  return *h;
}

// The lock keeps two first callers from making two clients. The returned shared pointer keeps the
// client alive for its caller even if SetClientForTesting swaps it out meanwhile.
std::shared_ptr<Client> client() {
  Holder& h = holder();
  std::lock_guard lock(h.mu);
  if (!h.client) h.client = NewHttpClient(BaseUrl());
  return h.client;
}

struct BuildType {
  std::mutex mu;
  std::string value;
  bool announced = false;  // "debug mode not send analytics" printed
};

BuildType& buildType() {
  static BuildType b;
  return b;
}

}  // namespace

// Trailing slashes are removed because the client appends "/track" and "/engage" to this text.
std::string BaseUrl() {
  std::string url = fromEnvironment("QUORVANE_ANALYTICS_URL", QUORVANE_ANALYTICS_URL_DEFAULT);
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

std::string ProjectToken() {
  return fromEnvironment("QUORVANE_ANALYTICS_TOKEN", QUORVANE_ANALYTICS_TOKEN_DEFAULT);
}

// A failed attempt is kept too: the empty id then stays for the rest of the process.
const std::string& SessionId() {
  static const std::string id = makeSessionId();
  return id;
}

// The machine identifier serves as the HMAC key, so the result is stable for one machine without
// containing the identifier itself. The encoder owns the sink, which appends to hex; MessageEnd
// flushes what is left.
std::string DistinctIdFor(const std::string& machineId) {
  if (machineId.empty()) return "";
  const std::string app = "quorvane";
  CryptoPP::HMAC<CryptoPP::SHA256> mac(reinterpret_cast<const CryptoPP::byte*>(machineId.data()),
                                       machineId.size());
  CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
  mac.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(app.data()), app.size());
  std::string hex;
  CryptoPP::HexEncoder encoder(new CryptoPP::StringSink(hex), false);
  encoder.Put(digest, sizeof digest);
  encoder.MessageEnd();
  return hex;
}

std::string DistinctId() { return DistinctIdFor(utils::runtimes::MachineId()); }

void SetBuildType(const std::string& type) {
  BuildType& b = buildType();
  std::lock_guard lock(b.mu);
  b.value = type;
  // Cleared so that setting "dev" again prints the notice once more.
  b.announced = false;
}

bool IsDisabledAnalytics() {
  std::string type;
  {
    BuildType& b = buildType();
    std::lock_guard lock(b.mu);
    if (b.value == "dev" && !b.announced) {
      b.announced = true;
      std::cout << "debug mode not send analytics" << std::endl;
    }
    type = b.value;
  }
  const config::Conf settings = config::Current();
  return (settings.enableAnalytics.has_value() && !*settings.enableAnalytics) || type == "dev";
}

void Event(const std::string& name, const bridge::Json& properties) {
  if (IsDisabledAnalytics()) return;
  bridge::Json props = properties.is_object() ? properties : bridge::Json::object();
  // Written after the caller's properties, so a caller's own "token" or "sessionId" is replaced.
  props["sessionId"] = SessionId();
  props["token"] = ProjectToken();
  props["distinct_id"] = DistinctId();
  props["mp_lib"] = kLibraryName;
  props["$lib_version"] = kLibraryVersion;
  client()->Track(name, props);
}

void Profile() {
  if (IsDisabledAnalytics()) return;
  const utils::runtimes::HostInfo host = utils::runtimes::Host();
  const config::Conf settings = config::Current();
  bridge::Json props = bridge::Json::object();
  props["platform"] = host.platform;
  props["family"] = host.platformFamily;
  props["version"] = host.platformVersion;
  props["arch"] = utils::runtimes::PlatformKey();
  props["kernel"] = host.kernelVersion;
  props["app_version"] = settings.version;
  props["app_locale"] = settings.locale;
  client()->PeopleSet(ProjectToken(), DistinctId(), props, true);
}

void Close(std::chrono::milliseconds budget) {
  // Flush and Stop share one deadline: with 100 ms and a flush of 30 ms, Stop gets about 70 ms,
  // and zero once the time is used up.
  const auto deadline = std::chrono::steady_clock::now() + budget;
  std::shared_ptr<Client> c = client();
  c->Flush(budget);
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  c->Stop(left.count() > 0 ? left : std::chrono::milliseconds(0));
}

std::chrono::milliseconds QuitBudget() {
  const char* value = std::getenv("QUORVANE_QUIT_BUDGET_MS");
  long ms = 0;
  // Digits are read up to the first other character, so "250ms" gives 250; "abc", "0", a negative
  // or an overflowing number falls through to 100.
  if (value && std::from_chars(value, value + std::strlen(value), ms).ec == std::errc() && ms > 0)
    return std::chrono::milliseconds(ms);
  return std::chrono::milliseconds(100);
}

std::string FailureText(std::exception_ptr failure) {
  if (!failure) return "";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (const std::string& text) {
    return text;
  } catch (const char* text) {
    return text ? text : "";
  } catch (...) {
    return "unknown failure (not an exception or a text)";
  }
}

std::string CurrentStack() {
  void* frames[128];
  const int n = ::backtrace(frames, 128);
  std::string stack;
  if (char** symbols = ::backtrace_symbols(frames, n)) {
    // The size is tested before each frame is added, so the last one can overshoot and the resize
    // below trims it.
    for (int i = 0; i < n && stack.size() < kMaxStack; ++i) {
      stack += symbols[i];
      stack += '\n';
    }
    // backtrace_symbols returns one allocated block, so the strings in it are not freed one by
    // one.
    std::free(symbols);
  }
  if (stack.size() > kMaxStack) stack.resize(kMaxStack);
  return stack;
}

void CrashReport(std::exception_ptr failure) {
  if (!failure) return;
  bridge::Json props = bridge::Json::object();
  props["error"] = FailureText(failure);
  // An exception_ptr offers no stack, so this is the stack of the reporting call, not of the
  // throw.
  props["stack"] = CurrentStack();
  Event("crash", props);
  client()->Flush(kCrashBudget);
}

void Trace::TraceEvent(const bridge::Json& eventData) {
  if (!eventData.is_object() || !eventData.contains("event") || !eventData["event"].is_string())
    return;
  const bridge::Json* properties = nullptr;
  if (auto it = eventData.find("properties"); it != eventData.end()) properties = &*it;
  // A missing "properties" is passed as null, which Event turns into an empty object.
  Event(eventData["event"].get<std::string>(), properties ? *properties : bridge::Json());
}

void Trace::Profile() { trace::Profile(); }

Trace New() { return Trace{}; }

void Bind(bridge::Registry& registry, Trace& service) {
  registry.Bind("trace", "Trace", "TraceEvent", &Trace::TraceEvent, service);
  registry.Bind("trace", "Trace", "Profile", &Trace::Profile, service);
}

void SetClientForTesting(std::unique_ptr<Client> replacement) {
  std::shared_ptr<Client> old;
  {
    Holder& h = holder();
    std::lock_guard lock(h.mu);
    // Moved out so that the old client is released after the lock: its destructor may wait up to
    // five seconds for its worker, which would hold up callers of client().
    old = std::move(h.client);
    h.client = std::move(replacement);
  }
}

}  // namespace quorvane::trace
