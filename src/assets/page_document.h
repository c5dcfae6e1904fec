#pragma once
// Bundle lookups that serve the page document rewritten once at start: the bundle never
// changes during a run, so the rewritten document is made once and kept.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/assets.h"

namespace quorvane::assets {

// A lookup that serves index.html as `rewrite` makes it from `inner`'s document; every
// other file comes from `inner` unchanged. Without a lookup or a document, `inner` itself.
inline shell::AssetLookup WithRewrittenDocument(
    shell::AssetLookup inner, const std::function<std::string(std::string_view)>& rewrite) {
  if (!inner) return inner;
  const std::optional<shell::Asset> index = inner("index.html");
  if (!index) return inner;
  auto document = std::make_shared<const std::string>(rewrite(index->data));
  auto mimeType = std::make_shared<const std::string>(index->mimeType);
  return [inner = std::move(inner), document,
          mimeType](std::string_view path) -> std::optional<shell::Asset> {
    if (path == "index.html") return shell::Asset{*document, *mimeType};
    return inner(path);
  };
}

}  // namespace quorvane::assets
