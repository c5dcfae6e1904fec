#pragma once
// The page document names the platform the program runs on, so that the pages' style
// sheets can adapt to it before any script runs: the shells serve index.html with a
// data-platform attribute ("linux", "darwin", "windows") on its root element.

#include <string>
#include <string_view>

#include "shell/assets.h"

namespace quorvane::assets {

// The page document with data-platform="<platform>" on its <html> element. A document
// without that element or that has the attribute already, and a platform name other than
// lower-case letters, digits, "_" and "-", leave the document as it is.
std::string MarkPlatform(std::string_view html, std::string_view platform);

// A bundle lookup that serves index.html marked with `platform`; every other file comes
// from `inner` unchanged.
shell::AssetLookup WithPlatform(shell::AssetLookup inner, std::string_view platform);

}  // namespace quorvane::assets
