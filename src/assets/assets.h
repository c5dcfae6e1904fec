#pragma once
// The page bundle compiled into the executable.
#include <cstddef>
#include <optional>
#include <string_view>

#include "shell/assets.h"

namespace quorvane::assets {

// The bundle file at path ("index.html", "assets/x.js"), or nullopt.
std::optional<shell::Asset> Find(std::string_view path);

// Number of files in the bundle.
std::size_t Count();

}  // namespace quorvane::assets
