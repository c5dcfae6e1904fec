#pragma once
// Anonymous usage analytics and crash reports. Events come from the back end through
// Event() and from the pages through the Trace bound service; the machine profile is sent
// once per start and when the user switches analytics. Everything is queued and sent by
// one background worker (see client.h), so no caller waits for the network.
//
// The analytics service's base address and project token are build settings
// (QUORVANE_ANALYTICS_URL, QUORVANE_ANALYTICS_TOKEN) that the environment variables of
// the same names override.
#include <chrono>
#include <exception>
#include <memory>
#include <string>

#include "bridge/json.h"
#include "bridge/registry.h"
#include "trace/client.h"

namespace quorvane::trace {

// The values shared by every send.
std::string BaseUrl();
std::string ProjectToken();
// Random version 4 UUID in upper case, made once per process ("" if none could be made).
const std::string& SessionId();
// HMAC-SHA256 of "quorvane" keyed with the machine identifier, 64 lower-case hex
// digits; "" when the identifier is empty.
std::string DistinctIdFor(const std::string& machineId);
std::string DistinctId();

// Tells analytics the running shell's build type ("dev" or "production"), read by the
// start-up hook; "" forgets it again.
void SetBuildType(const std::string& buildType);

// Analytics are off when the settings say "enableAnalytics": false, or in a "dev" build
// (known once the shell has started). The first answer in a "dev" build says so on
// standard output.
bool IsDisabledAnalytics();

// Queues one event (properties: an object, or null for none) unless analytics are off.
void Event(const std::string& name, const bridge::Json& properties = bridge::Json());
// Queues the machine profile unless analytics are off.
void Profile();

// Waits until what is queued has been sent, at most `budget`, then stops sending
// (a request still in flight is abandoned). Used on the way out of the process.
void Close(std::chrono::milliseconds budget);

// How long quitting gives its last events to leave: 100 ms, unless QUORVANE_QUIT_BUDGET_MS
// names another bound (tests on a loaded machine; the process still ends as soon as they
// have left).
std::chrono::milliseconds QuitBudget();

// Reports a failure that escaped the main flow as a "crash" event with the current
// stack, then waits a short while for it to leave. Does nothing for a null pointer.
void CrashReport(std::exception_ptr failure);
// The text of a propagating failure: the message of an exception, a thrown text itself.
std::string FailureText(std::exception_ptr failure);

// The current thread's stack trace as text, at most 65536 bytes.
std::string CurrentStack();

// The bound service pages reach as trace/Trace.
class Trace {
 public:
  // `eventData` is {"event": name, "properties"?: object}.
  void TraceEvent(const bridge::Json& eventData);
  void Profile();
};

// The service. The machine profile goes out through Profile(), which only queues it.
Trace New();

void Bind(bridge::Registry& registry, Trace& service);

// Replaces the process's analytics client (tests point it at a local server). The old
// one is stopped without waiting.
void SetClientForTesting(std::unique_ptr<Client> client);

// The client that sends over HTTP with the process's settings.
std::unique_ptr<Client> NewHttpClient(const std::string& baseUrl);

}  // namespace quorvane::trace
