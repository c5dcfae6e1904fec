#pragma once
// The analytics client: a queue of events and profiles that one background worker sends
// to the analytics service in batches, so that no caller ever waits for the network.
//
// Wire format (the service's public HTTP API): events are POSTed as a JSON array of
// {"event","properties"} to <base>/track; profiles as a JSON array of
// {"$token","$distinct_id","$set"[,"$ip"]} to <base>/engage, with "?ip=1" when the
// service should take the location from the request's address. Answers are ignored.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "bridge/json.h"

namespace quorvane::trace {

// Sends one request body. Implementations give up when `cancel` becomes true, and bound
// how long a service that accepts the connection but never answers can hold them.
class Poster {
 public:
  virtual ~Poster() = default;
  virtual void Post(const std::string& url, const std::string& contentType, const std::string& body,
                    const std::atomic<bool>& cancel) = 0;
};

struct ClientOptions {
  std::string baseUrl;           // e.g. "https://api.mixpanel.com", no trailing "/"
  std::size_t maxQueued = 1000;  // further items are dropped while the service is stuck
  std::size_t maxBatch = 50;     // items per request
};

class Client {
 public:
  Client(ClientOptions options, std::unique_ptr<Poster> poster);
  // Stops the worker (cancelling a request in flight) and waits for it.
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Queues one event: name and the complete properties object.
  void Track(const std::string& name, const bridge::Json& properties);
  // Queues one profile: the distinct id, the properties to set, and whether the
  // service should take the location from the request's address.
  void PeopleSet(const std::string& token, const std::string& distinctId,
                 const bridge::Json& properties, bool useRequestIp);

  // Waits until everything queued so far has been handed to the service (sent or
  // failed), or until the budget is spent. Returns whether the queue drained.
  bool Flush(std::chrono::milliseconds budget);

  // Ends sending: a request in flight is cancelled, the worker ends, queued items are
  // dropped. Returns whether the worker ended within the budget (it is otherwise left
  // to finish on its own). Later Track/PeopleSet calls are ignored.
  bool Stop(std::chrono::milliseconds budget);

 private:
  struct Item {
    bool isEvent = true;
    bool useRequestIp = false;
    bridge::Json body;
  };

  // Shared with the worker, which may outlive a Client that gave up waiting for it.
  struct State {
    std::mutex mu;
    std::condition_variable cv;
    std::deque<Item> queue;
    std::size_t inFlight = 0;
    bool stopping = false;
    bool workerDone = false;
    std::atomic<bool> cancel{false};
  };

  void push(Item item);
  static void run(std::shared_ptr<State> state, ClientOptions options,
                  std::shared_ptr<Poster> poster);

  ClientOptions options_;
  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace quorvane::trace
