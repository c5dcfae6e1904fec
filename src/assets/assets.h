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

// The bytes of all the files, one after another in the executable.
std::string_view Region();

// Unmaps the pages of the bundle that serving it has brought into this process. They are
// clean pages of the executable: the system keeps them cached, and a file served later
// maps its pages again. The window's web process holds its own copy of what it loaded.
void ReleaseResidentPages();

}  // namespace quorvane::assets
