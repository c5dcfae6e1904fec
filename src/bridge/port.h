#pragma once
// What a shell's transport sees of the bridge: it hands over the text of each call and
// gets back the text of its reply, and it asks for the text of each event. Everything
// else (envelopes, the reply shape, threads, calls in flight) is the endpoint's.
//
// The interface is abstract so that the window module, which the executable loads at run
// time, reaches the one endpoint in the executable instead of carrying a copy of it.
#include <functional>
#include <string>

#include "bridge/json.h"

namespace quorvane::bridge {

class Port {
 public:
  // Receives the reply text of one call; called exactly once per Submit, from a pool
  // thread or (for an envelope that cannot be run) from the submitting thread.
  using Deliver = std::function<void(std::string reply)>;
  // A call the shell answers itself, by its full name ("runtime.Dialog.Answer").
  using ShellMethod = std::function<Json(const Json& args)>;

  virtual ~Port() = default;

  // Runs one call envelope; the reply text goes to deliver.
  virtual void Submit(std::string text, Deliver deliver) = 0;
  // What the page's document-ready call runs, once per page load.
  virtual void SetReady(std::function<void()> onReady) = 0;
  // A new document was loaded (for shells that can tell).
  virtual void PageLoaded() = 0;
  virtual void AddShellMethod(const std::string& name, ShellMethod method) = 0;
  // The text of an event: an array is sent as the arguments, null as none, any other
  // value as the one argument.
  virtual std::string EventText(const std::string& name, const Json& args) const = 0;
};

}  // namespace quorvane::bridge
