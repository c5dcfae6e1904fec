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

// The settings a page document is served with: the settings document as JSON, and the
// language the pages will show (the document's lang attribute, so that the first style
// resolution already uses it; empty leaves the attribute as the bundle has it).
struct ServedSettings {
  std::string json;
  std::string language;
};

// A bundle lookup that serves index.html with the settings that `currentSettings` returns
// at that request (the document as the bundle has it when that fails); every other file
// comes from `inner` unchanged. Each distinct document is kept for the rest of the run,
// because the shells send the bytes they are given without copying them; a new one is
// made only by a page load after a settings change.
shell::AssetLookup WithSettings(shell::AssetLookup inner,
                                std::function<ServedSettings()> currentSettings);

}  // namespace quorvane::assets
