/*
 * Queues analytics items and sends them in batches from one worker thread. Track and PeopleSet
 * build the JSON body and pass it to push; run takes up to maxBatch items under the mutex, then
 * posts them with the mutex released. Flush and Stop wait on the same condition variable that
 * wakes the worker. After Stop the client accepts nothing more, so Flush has to come first if
 * queued items matter.
 */
#include "trace/client.h"

#include <utility>
#include <vector>

#include "utils/runtimes/runtimes.h"

namespace quorvane::trace {

Client::Client(ClientOptions options, std::unique_ptr<Poster> poster)
    : options_(std::move(options)), state_(std::make_shared<State>()) {
  // The worker gets its own copy of the options and shares the state and poster, so it does not
  // touch this Client and can outlive it.
  worker_ = std::thread(run, state_, options_, std::shared_ptr<Poster>(std::move(poster)));
}

Client::~Client() { Stop(std::chrono::seconds(5)); }

void Client::push(Item item) {
  {
    std::lock_guard lock(state_->mu);
    // With the default limit, an item that finds 1000 waiting is dropped; a batch already taken by
    // the worker does not count.
    if (state_->stopping || state_->queue.size() >= options_.maxQueued) return;
    state_->queue.push_back(std::move(item));
  }
  state_->cv.notify_all();
}

void Client::Track(const std::string& name, const bridge::Json& properties) {
  bridge::Json event = bridge::Json::object();
  event["event"] = name;
  event["properties"] = properties.is_object() ? properties : bridge::Json::object();
  push(Item{true, false, std::move(event)});
}

void Client::PeopleSet(const std::string& token, const std::string& distinctId,
                       const bridge::Json& properties, bool useRequestIp) {
  bridge::Json profile = bridge::Json::object();
  profile["$token"] = token;
  profile["$distinct_id"] = distinctId;
  profile["$set"] = properties.is_object() ? properties : bridge::Json::object();
  if (!useRequestIp) profile["$ip"] = "0";
  push(Item{false, useRequestIp, std::move(profile)});
}

bool Client::Flush(std::chrono::milliseconds budget) {
  std::unique_lock lock(state_->mu);
  // An empty queue is not enough: a batch leaves the queue before it is posted, so inFlight must
  // be zero too.
  return state_->cv.wait_for(lock, budget,
                             [&] {
                               return state_->workerDone ||
                                      (state_->queue.empty() && state_->inFlight == 0);
                             }) &&
         state_->queue.empty() && state_->inFlight == 0;
}

bool Client::Stop(std::chrono::milliseconds budget) {
  bool done = false;
  {
    std::unique_lock lock(state_->mu);
    // The worker and push read stopping under the mutex, while cancel is atomic because the poster
    // gets it without the lock.
    state_->stopping = true;
    state_->cancel = true;
    state_->queue.clear();
    state_->cv.notify_all();
    done = state_->cv.wait_for(lock, budget, [&] { return state_->workerDone; });
  }
  // A second Stop, such as the destructor's after an explicit one, finds the thread no longer
  // joinable and skips this.
  if (worker_.joinable()) {
    // A worker stuck in a request that ignores cancellation keeps the shared state
    // alive by itself and ends when the request does.
    if (done) {
      worker_.join();
    } else {
      worker_.detach();
    }
  }
  return done;
}

void Client::run(std::shared_ptr<State> state, ClientOptions options,
                 std::shared_ptr<Poster> poster) {
  // Sending is background work: the first send (the profile, at start) sets up the HTTP
  // and TLS libraries, which should not slow the window's start on a small machine.
  utils::runtimes::LowerThisThreadPriority();
  for (;;) {
    std::vector<Item> batch;
    {
      std::unique_lock lock(state->mu);
      state->cv.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
      if (state->stopping) break;
      while (!state->queue.empty() && batch.size() < options.maxBatch) {
        batch.push_back(std::move(state->queue.front()));
        state->queue.pop_front();
      }
      // Set under the same lock that took the items, so Flush cannot see an empty queue and a zero
      // count while this batch is unsent.
      state->inFlight = batch.size();
    }

    bridge::Json events = bridge::Json::array();
    bridge::Json located = bridge::Json::array();
    bridge::Json unlocated = bridge::Json::array();
    for (Item& item : batch) {
      if (item.isEvent) {
        events.push_back(std::move(item.body));
      } else {
        (item.useRequestIp ? located : unlocated).push_back(std::move(item.body));
      }
    }
    const std::string json = "application/json";
    if (!events.empty() && !state->cancel) {
      poster->Post(options.baseUrl + "/track", json, bridge::Dump(events), state->cancel);
    }
    if (!located.empty() && !state->cancel) {
      poster->Post(options.baseUrl + "/engage?ip=1", json, bridge::Dump(located), state->cancel);
    }
    if (!unlocated.empty() && !state->cancel) {
      poster->Post(options.baseUrl + "/engage?ip=0", json, bridge::Dump(unlocated), state->cancel);
    }

    {
      std::lock_guard lock(state->mu);
      state->inFlight = 0;
    }
    state->cv.notify_all();
  }
  {
    std::lock_guard lock(state->mu);
    state->workerDone = true;
  }
  state->cv.notify_all();
}

}  // namespace quorvane::trace
