#pragma once
// Usage analytics. Events from the back end go through Event(); pages send theirs
// through the Trace bound service. Sending is completed by the analytics work; until
// then events are dropped.
#include <string>

#include "bridge/json.h"
#include "bridge/registry.h"

namespace quorvane::trace {

// Sends one event (name, properties object or null) unless analytics are off.
void Event(const std::string& name, const bridge::Json& properties = bridge::Json());

class Trace {
 public:
  void TraceEvent(const bridge::Json& eventData);
  void Profile();
};

void Bind(bridge::Registry& registry, Trace& service);

}  // namespace quorvane::trace
