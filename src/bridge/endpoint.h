#pragma once
// The bridge endpoint that both shells share: it decodes call envelopes (with a depth
// limit), answers every one of them in the same reply shape, runs calls on a bounded
// pool, keeps the document-ready call to once per page load, shapes events, and tracks
// calls in flight so that the program can cancel and await them before it destroys the
// services they use. Each shell keeps only its transport (see port.h).
//
// Envelope: {"id":N,"pkg":"…","type":"…","method":"…","args":[…]}.
// Reply:    {"id":N,"result":…} or {"id":N,"error":"…"} (id null when the envelope had none).
// Event:    {"name":"…","args":[…]}.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "bridge/json.h"
#include "bridge/pool.h"
#include "bridge/port.h"
#include "bridge/registry.h"

namespace quorvane::bridge {

class Endpoint final : public Port {
 public:
  // maxWorkers 0 picks the pool's default for this machine.
  explicit Endpoint(const Registry& registry, std::function<void()> onReady = {},
                    std::size_t maxWorkers = 0);
  ~Endpoint() override;
  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;

  void Submit(std::string text, Deliver deliver) override;
  void SetReady(std::function<void()> onReady) override;
  void PageLoaded() override { ++generation_; }
  void AddShellMethod(const std::string& name, ShellMethod method) override;
  std::string EventText(const std::string& name, const Json& args) const override;

  // Submit, waiting for the reply: for transports that answer on the request's thread.
  std::string Call(std::string text);

  // Stops taking calls (later ones are answered with an error) and runs cancel, which asks
  // the services' own cancellation to end the calls still running. Safe to call twice.
  void Stop(const std::function<void()>& cancel = {});
  // Stop, then wait until every call in flight has delivered its reply.
  void Close(const std::function<void()>& cancel = {});

  std::size_t InFlight() const { return inFlight_.load(); }

  static Json EventMessage(const std::string& name, const Json& args);

 private:
  Json run(Json& envelope, std::uint64_t generation, std::string* error);
  void ready(const Json& args, std::uint64_t generation);

  const Registry& registry_;
  std::mutex hooksMu_;  // guards onReady_ and shellMethods_
  std::function<void()> onReady_;
  std::map<std::string, ShellMethod> shellMethods_;
  std::atomic<bool> stopped_{false};
  std::atomic<std::size_t> inFlight_{0};
  std::atomic<std::uint64_t> generation_{0};
  std::mutex readyMu_;
  std::string lastLoad_;
  bool readySeen_ = false;
  Pool pool_;  // last: its workers stop before the members they use go
};

}  // namespace quorvane::bridge
