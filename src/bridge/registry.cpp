#include "bridge/registry.h"

namespace quorvane::bridge {

std::string Dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string DumpIndented(const Json& value) {
  return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

void Registry::Add(const std::string& pkg, const std::string& type, const std::string& method,
                   Handler handler) {
  handlers_[pkg + "." + type + "." + method] = std::move(handler);
}

Reply Registry::Call(const std::string& pkg, const std::string& type, const std::string& method,
                     const Json& args) const {
  Reply reply;
  const std::string name = pkg + "." + type + "." + method;
  auto it = handlers_.find(name);
  if (it == handlers_.end()) {
    reply.error = "unknown method " + name;
    return reply;
  }
  try {
    reply.result = it->second(args.is_null() ? Json::array() : args);
    reply.ok = true;
  } catch (const ArgumentError& e) {
    reply.error = name + ": " + e.what();
  } catch (const std::exception& e) {
    // Services turn their own failures into values; reaching here is a defect, but the
    // caller must still get an answer.
    reply.error = name + ": internal error: " + e.what();
  } catch (...) {
    reply.error = name + ": internal error";
  }
  return reply;
}

Reply Registry::CallEnvelope(const Json& envelope) const {
  if (!envelope.is_object()) return Reply{false, Json(), "call must be a JSON object"};
  for (const char* key : {"pkg", "type", "method"}) {
    if (!envelope.contains(key) || !envelope[key].is_string()) {
      return Reply{false, Json(), std::string("call member \"") + key + "\" must be a text"};
    }
  }
  Json args = envelope.contains("args") ? envelope["args"] : Json::array();
  if (!args.is_array()) return Reply{false, Json(), "call member \"args\" must be an array"};
  return Call(envelope["pkg"].get<std::string>(), envelope["type"].get<std::string>(),
              envelope["method"].get<std::string>(), args);
}

std::vector<std::string> Registry::Names() const {
  std::vector<std::string> names;
  names.reserve(handlers_.size());
  for (const auto& [name, handler] : handlers_) names.push_back(name);
  return names;
}

}  // namespace quorvane::bridge
