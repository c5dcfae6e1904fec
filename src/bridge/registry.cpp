#include "bridge/registry.h"

#include "utils/base64/base64.h"

namespace quorvane::bridge {

namespace detail {

Bytes DecodeBytes(Json& value) {
  if (value.is_string()) {
    auto decoded = utils::base64::Decode(value.get_ref<const std::string&>());
    if (!decoded) throw ArgumentError("is not base64: " + decoded.error());
    return Bytes(std::move(decoded.value()));
  }
  if (!value.is_array()) throw ArgumentError("has the wrong type");
  Bytes out;
  out.data.reserve(value.size());
  for (Json& item : value) out.data.push_back(static_cast<char>(Decode<std::uint8_t>(item)));
  return out;
}

}  // namespace detail

std::string Dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string DumpIndented(const Json& value) {
  return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

void Registry::add(MethodInfo info, Handler handler) {
  std::string name = info.Name();
  entries_[name] = Entry{std::move(info), std::move(handler)};
}

Reply Registry::Call(const std::string& pkg, const std::string& type, const std::string& method,
                     Json args) const {
  Reply reply;
  const std::string name = pkg + "." + type + "." + method;
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    reply.error = "unknown method " + name;
    return reply;
  }
  try {
    if (args.is_null()) args = Json::array();
    reply.result = it->second.handler(args);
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
  auto args = envelope.find("args");
  if (args != envelope.end() && !args->is_array() && !args->is_null()) {
    return Reply{false, Json(), "call member \"args\" must be an array"};
  }
  return Call(envelope["pkg"].get<std::string>(), envelope["type"].get<std::string>(),
              envelope["method"].get<std::string>(),
              args == envelope.end() ? Json::array() : *args);
}

std::vector<std::string> Registry::Names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const auto& [name, entry] : entries_) names.push_back(name);
  return names;
}

std::vector<MethodInfo> Registry::Describe() const {
  std::vector<MethodInfo> out;
  out.reserve(entries_.size());
  for (const auto& [name, entry] : entries_) out.push_back(entry.info);
  return out;
}

namespace {

std::string typeScriptOf(const std::string& kind) {
  if (kind.size() > 2 && kind.compare(kind.size() - 2, 2, "[]") == 0) {
    const std::string item = typeScriptOf(kind.substr(0, kind.size() - 2));
    return (item.find(' ') == std::string::npos ? item : "(" + item + ")") + "[]";
  }
  if (kind == "void") return "void";
  if (kind == "bool") return "boolean";
  if (kind == "string") return "string";
  // Bytes: their base64 text.
  if (kind == "bytes") return "string";
  if (kind == "json") return "unknown";
  if (kind == "float64" || kind.rfind("int", 0) == 0 || kind.rfind("uint", 0) == 0) return "number";
  return "Records['" + kind + "']";
}

}  // namespace

std::string ContractModule(const std::vector<MethodInfo>& methods) {
  std::string out =
      "// Generated from the back end's bound methods by the ctest BridgeContract.ModuleMatches;\n"
      "// do not edit. After changing a bound method, regenerate with\n"
      "//   QUORVANE_WRITE_CONTRACT=1 ctest --test-dir build -R BridgeContract\n"
      "import type { Records } from './records'\n"
      "\n"
      "export interface Contract {\n";
  for (const MethodInfo& m : methods) {
    std::string args;
    for (const std::string& kind : m.args) {
      if (!args.empty()) args += ", ";
      args += typeScriptOf(kind);
    }
    out +=
        "  '" + m.Name() + "': { args: [" + args + "]; result: " + typeScriptOf(m.result) + " }\n";
  }
  out +=
      "}\n\n/** Argument and result kinds of every bound method, as the back end describes them. "
      "*/\n";
  out +=
      "export const description: Record<keyof Contract, { args: string[]; result: string }> = {\n";
  for (const MethodInfo& m : methods) {
    std::string args;
    for (const std::string& kind : m.args) {
      if (!args.empty()) args += ", ";
      args += "'" + kind + "'";
    }
    out += "  '" + m.Name() + "': { args: [" + args + "], result: '" + m.result + "' },\n";
  }
  out += "}\n";
  return out;
}

}  // namespace quorvane::bridge
