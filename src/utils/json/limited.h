#pragma once
// Parsing JSON that comes from outside the program (bridge envelopes, the settings file,
// the page list, manifests, answers of web services). A text that nests deeper than a
// limit is refused before it is parsed, so no later recursive walk over the value (a
// copy, a comparison, an encoder) can run out of stack on a hostile document.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quorvane::utils::json {

// Enough for every document the program exchanges (the settings nest four levels).
inline constexpr int kMaxDepth = 64;

// Returns "" when no array or object in text nests deeper than maxDepth, else an error
// text. Brackets inside strings do not count. Runs in one pass without recursion; for
// text that is not JSON the answer only matters as far as a parser would accept it.
std::string CheckDepth(std::string_view text, int maxDepth = kMaxDepth);

// Parses text into out. Returns "" on success, else the error text (too deep, or not
// JSON); out is then left discarded.
template <class Json>
std::string ParseLimited(std::string_view text, Json& out, int maxDepth = kMaxDepth) {
  out = Json(Json::value_t::discarded);
  std::string error = CheckDepth(text, maxDepth);
  if (!error.empty()) return error;
  try {
    out = Json::parse(text);
  } catch (const typename Json::exception& e) {
    out = Json(Json::value_t::discarded);
    return e.what();
  }
  return "";
}

}  // namespace quorvane::utils::json
