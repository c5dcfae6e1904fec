#pragma once
// The page document carries the current settings, so the pages start without a bridge
// round trip for them: the shells serve index.html with a
// <script type="application/json" id="quorvane-settings"> element made at each request.
#include <functional>
#include <string>
#include <string_view>

#include "shell/assets.h"

namespace quorvane::assets {

// A JSON text made safe as the content of a script element: "<", ">" and "&" (so no
// "</script>" or "<!--" can appear) and the line separators U+2028 and U+2029 are written
// as \u escapes. Those characters only occur inside JSON strings, where an escape means
// the same character, so the text parses to the same value.
std::string ScriptSafeJson(std::string_view json);

// The page document with the settings element (holding ScriptSafeJson(settingsJson))
// placed just before </head>. A document without a head is returned as is.
std::string WithSettingsScript(std::string_view html, std::string_view settingsJson);

// A bundle lookup that serves index.html with the settings that `currentSettings` returns
// at that request (the document without the element when that fails); every other file
// comes from `inner` unchanged. Each distinct document is kept for the rest of the run,
// because the shells send the bytes they are given without copying them; a new one is
// made only by a page load after a settings change.
shell::AssetLookup WithSettings(shell::AssetLookup inner, std::function<std::string()> currentSettings);

}  // namespace quorvane::assets
