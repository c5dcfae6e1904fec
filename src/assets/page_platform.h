#pragma once
// The page document's root element says what the pages' style sheets depend on before any
// script runs: the platform the program runs on (a data-platform attribute: "linux",
// "darwin", "windows") and the language of the pages (its lang attribute).

#include <string>
#include <string_view>

#include "shell/assets.h"

namespace quorvane::assets {

// The page document with data-platform="<platform>" on its <html> element. A document
// without that element or that has the attribute already, and a platform name other than
// lower-case letters, digits, "_" and "-", leave the document as it is.
std::string MarkPlatform(std::string_view html, std::string_view platform);

// The page document with lang="<language>" on its <html> element, in place of the lang
// attribute it has. A document without that element, and a language other than letters,
// digits and "-" (at most 35 of them), leave the document as it is.
std::string MarkLanguage(std::string_view html, std::string_view language);

// A bundle lookup that serves index.html marked with `platform`; every other file comes
// from `inner` unchanged.
shell::AssetLookup WithPlatform(shell::AssetLookup inner, std::string_view platform);

}  // namespace quorvane::assets
