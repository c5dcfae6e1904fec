/*
 * Puts the current settings into index.html each time it is requested. The lookup from
 * WithSettings passes other paths and misses straight through; for the page, MarkLanguage sets the
 * language and then WithSettingsScript inserts the JSON, escaped by ScriptSafeJson. Finished texts
 * go into a mutex-guarded set that owns the bytes behind the returned views.
 */
#include "assets/page_settings.h"

#include <memory>
#include <mutex>
#include <set>

#include "assets/page_platform.h"

namespace quorvane::assets {

std::string ScriptSafeJson(std::string_view json) {
  std::string out;
  out.reserve(json.size() + 16);
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '<') {
      out += "\\u003c";
    } else if (c == '>') {
      out += "\\u003e";
    } else if (c == '&') {
      out += "\\u0026";
    } else if (c == '\xE2' && i + 2 < json.size() && json[i + 1] == '\x80' &&
               (json[i + 2] == '\xA8' || json[i + 2] == '\xA9')) {
      out += json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      // The match is three bytes long: this skips two and the loop's own step the third.
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string WithSettingsScript(std::string_view html, std::string_view settingsJson) {
  const std::size_t head = html.find("</head>");
  if (head == std::string_view::npos) return std::string(html);
  std::string out(html.substr(0, head));
  out += "<script type=\"application/json\" id=\"quorvane-settings\">";
  out += ScriptSafeJson(settingsJson);
  out += "</script>\n  ";
  out += html.substr(head);
  return out;
}

shell::AssetLookup WithSettings(shell::AssetLookup inner,
                                std::function<ServedSettings()> currentSettings) {
  if (!inner || !currentSettings) return inner;
  struct Documents {
    std::mutex mu;
    std::set<std::string, std::less<>> served;
  };
  // Shared because std::function copies its callable and a mutex cannot be copied; every copy of
  // the lookup uses this one set.
  auto documents = std::make_shared<Documents>();
  return [inner = std::move(inner), currentSettings = std::move(currentSettings),
          documents](std::string_view path) -> std::optional<shell::Asset> {
    std::optional<shell::Asset> asset = inner(path);
    if (path != "index.html" || !asset) return asset;
    ServedSettings settings;
    try {
      settings = currentSettings();
    } catch (...) {
      // Without the element the pages ask the bridge for the settings instead.
      return asset;
    }
    std::string document =
        WithSettingsScript(MarkLanguage(asset->data, settings.language), settings.json);
    // Only the insert needs the lock; the settings are fetched and the text built outside it.
    // Inserting an equal text returns the node already there, so reloads with unchanged settings
    // add nothing.
    std::lock_guard lock(documents->mu);
    // Set nodes never move, so the view stays valid while the shell sends it.
    const auto kept = documents->served.insert(std::move(document)).first;
    return shell::Asset{*kept, asset->mimeType};
  };
}

}  // namespace quorvane::assets
