/*
 * Turns the text of a bridge call into the text of its reply. Submit checks the envelope on the
 * caller's thread, answers unusable ones there and posts the rest to the pool. On a worker, run
 * tries the built-in ready call, then the shell methods, then the registry. Close refuses new
 * calls before it waits for the pool, so the calls already accepted can still deliver their
 * replies.
 */
#include "bridge/endpoint.h"

#include <future>
#include <memory>
#include <utility>

#include "utils/json/limited.h"

namespace quorvane::bridge {

namespace {

std::string replyText(const Json& id, Json result, const std::string& error) {
  Json reply = Json::object();
  reply["id"] = id;
  // An empty error means success, so every failure must bring some text.
  if (error.empty()) {
    reply["result"] = std::move(result);
  } else {
    reply["error"] = error;
  }
  return Dump(reply);
}

// The pointer refers into the envelope and is valid only while that member stays in place; null
// stands for missing or not a text.
const std::string* member(const Json& envelope, const char* key) {
  auto it = envelope.find(key);
  return it != envelope.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

Endpoint::Endpoint(const Registry& registry, std::function<void()> onReady, std::size_t maxWorkers)
    : registry_(registry), onReady_(std::move(onReady)), pool_(maxWorkers) {}

Endpoint::~Endpoint() { Close(); }

void Endpoint::SetReady(std::function<void()> onReady) {
  std::lock_guard lock(hooksMu_);
  onReady_ = std::move(onReady);
}

void Endpoint::AddShellMethod(const std::string& name, ShellMethod method) {
  std::lock_guard lock(hooksMu_);
  shellMethods_[name] = std::move(method);
}

void Endpoint::Submit(std::string text, Deliver deliver) {
  auto envelope = std::make_shared<Json>();
  std::string error = utils::json::ParseLimited(text, *envelope);
  // The text can be large (a file's bytes); it goes as soon as it is parsed.
  std::string().swap(text);
  if (!error.empty())
    return deliver(replyText(nullptr, nullptr, "call is not usable JSON: " + error));
  if (!envelope->is_object())
    return deliver(replyText(nullptr, nullptr, "call must be a JSON object"));
  Json id;
  if (auto it = envelope->find("id"); it != envelope->end()) id = *it;
  if (!id.is_number()) {
    // A text id can still be matched by the page; anything else cannot be addressed.
    return deliver(
        replyText(id.is_string() ? id : Json(), nullptr, "call member \"id\" must be a number"));
  }
  if (stopped_) return deliver(replyText(id, nullptr, "the program is quitting"));

  // Counted before posting, so a fast worker cannot decrement first and wrap the unsigned count.
  ++inFlight_;
  // Taken at submission, so a ready call that waits in the queue still belongs to the load that
  // was current when it was sent.
  const std::uint64_t generation = generation_.load();
  auto task = [this, envelope, id, deliver, generation]() mutable {
    std::string callError;
    Json result = run(*envelope, generation, &callError);
    envelope.reset();  // a large argument goes before the reply is built
    deliver(replyText(id, std::move(result), callError));
    // Comes after deliver, so a call counts as in flight until its reply is handed over.
    --inFlight_;
  };
  // The pool can close after the stopped_ check above. The task holds its own copies of id and
  // deliver, so both are still usable here.
  if (!pool_.Post(std::move(task))) {
    --inFlight_;
    deliver(replyText(id, nullptr, "the program is quitting"));
  }
}

std::string Endpoint::Call(std::string text) {
  std::promise<std::string> reply;
  std::future<std::string> answer = reply.get_future();
  Submit(std::move(text), [&reply](std::string r) { reply.set_value(std::move(r)); });
  // Blocks until the reply is set, whether by a pool thread or already within Submit.
  return answer.get();
}

void Endpoint::ready(const Json& args, std::uint64_t generation) {
  // Once per page load, however often the page says so. A page names its load in the
  // call's argument; a shell that sees loads itself moves the generation on.
  const std::string load = std::to_string(generation) + "/" +
                           (!args.empty() && args[0].is_string() ? args[0].get<std::string>() : "");
  {
    // Comparing and recording under one lock keeps two workers from both running the hook for one
    // load. Only the latest load is remembered: after "2/a", another "2/a" is dropped, while "3/a"
    // runs.
    std::lock_guard lock(readyMu_);
    if (readySeen_ && load == lastLoad_) return;
    readySeen_ = true;
    lastLoad_ = load;
  }
  std::function<void()> hook;
  {
    // The hook is copied out and run unlocked, so it may call SetReady or AddShellMethod without
    // deadlock.
    std::lock_guard lock(hooksMu_);
    hook = onReady_;
  }
  // The load is already recorded, so a hook set later does not run when the page repeats this
  // ready call.
  if (!hook) return;
  try {
    hook();
  } catch (...) {
    // The hook's own failure is not the page's; the call still settles.
  }
}

Json Endpoint::run(Json& envelope, std::uint64_t generation, std::string* error) {
  const std::string* pkg = member(envelope, "pkg");
  const std::string* type = member(envelope, "type");
  const std::string* method = member(envelope, "method");
  if (!pkg || !type || !method) {
    *error = "call members \"pkg\", \"type\" and \"method\" must be texts";
    return nullptr;
  }
  Json args = Json::array();
  if (auto it = envelope.find("args"); it != envelope.end() && !it->is_null()) {
    if (!it->is_array()) {
      *error = "call member \"args\" must be an array";
      return nullptr;
    }
    args = std::move(*it);  // moved, not copied: the arguments may be megabytes
  }
  const std::string name = *pkg + "." + *type + "." + *method;

  if (name == "runtime.Events.Ready") {
    ready(args, generation);
    return nullptr;
  }
  ShellMethod shellMethod;
  {
    // Copied out for the same reason as the ready hook. A shell method found here hides a registry
    // method of the same name.
    std::lock_guard lock(hooksMu_);
    if (auto it = shellMethods_.find(name); it != shellMethods_.end()) shellMethod = it->second;
  }
  if (shellMethod) {
    try {
      return shellMethod(args);
    } catch (const std::exception& e) {
      *error = name + ": " + e.what();
      return nullptr;
    }
  }

  Reply reply = registry_.Call(*pkg, *type, *method, std::move(args));
  // The fallback text keeps a failure without a message from being sent as a success.
  if (!reply.ok) *error = reply.error.empty() ? name + ": failed" : reply.error;
  return std::move(reply.result);
}

void Endpoint::Stop(const std::function<void()>& cancel) {
  // Set before cancel runs, so a call submitted during the cancellation is refused instead of
  // starting after it.
  stopped_ = true;
  if (cancel) cancel();
}

void Endpoint::Close(const std::function<void()>& cancel) {
  Stop(cancel);
  // Tasks already queued are still run, not dropped, before the workers end.
  pool_.Close();
}

Json Endpoint::EventMessage(const std::string& name, const Json& args) {
  // 5 becomes [5], while [1,2] is sent as two arguments; to send a list as one argument, wrap it
  // as [[1,2]].
  Json list = args.is_array() ? args : args.is_null() ? Json::array() : Json::array({args});
  return Json{{"name", name}, {"args", std::move(list)}};
}

std::string Endpoint::EventText(const std::string& name, const Json& args) const {
  return Dump(EventMessage(name, args));
}

}  // namespace quorvane::bridge
