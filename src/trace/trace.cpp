#include "trace/trace.h"

namespace quorvane::trace {

void Event(const std::string& /*name*/, const bridge::Json& /*properties*/) {}

void Trace::TraceEvent(const bridge::Json& eventData) {
  if (eventData.is_object() && eventData.contains("event") && eventData["event"].is_string()) {
    Event(eventData["event"].get<std::string>(),
          eventData.contains("properties") ? eventData["properties"] : bridge::Json());
  }
}

void Trace::Profile() {}

void Bind(bridge::Registry& registry, Trace& service) {
  registry.Bind("trace", "Trace", "TraceEvent",
                [&service](bridge::Json data) { service.TraceEvent(data); });
  registry.Bind("trace", "Trace", "Profile", [&service]() { service.Profile(); });
}

}  // namespace quorvane::trace
