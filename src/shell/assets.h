#pragma once
// The page bundle as the shells see it: a lookup from a bundle path to its bytes.
#include <functional>
#include <optional>
#include <string_view>

namespace quorvane::shell {

struct Asset {
  std::string_view data;
  std::string_view mimeType;
};

// Looks a file up by its path inside the bundle, without a leading "/" ("index.html",
// "assets/index-1a2b.js"). The shells map "/" to "index.html".
using AssetLookup = std::function<std::optional<Asset>(std::string_view path)>;

}  // namespace quorvane::shell
