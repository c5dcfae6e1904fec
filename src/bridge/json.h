#pragma once
// JSON as it crosses the bridge: objects keep their members in insertion order, so
// records are written in the order their encoders add them.
#include <nlohmann/json.hpp>
#include <string>

namespace quorvane::bridge {

using Json = nlohmann::ordered_json;

// Compact JSON text; bytes that are not valid UTF-8 become U+FFFD instead of throwing.
std::string Dump(const Json& value);

// Indented JSON text (two spaces per level), invalid UTF-8 replaced as in Dump.
std::string DumpIndented(const Json& value);

}  // namespace quorvane::bridge
