#pragma once
// The settings document: the records of app.conf, of the compiled-in default document
// and of the update manifest, with their JSON encoding.
//
// Encoding rules: members are written in declaration order; a member is left out when
// it is empty (false, 0, "", an absent record or an empty list), except the optional
// booleans, which are written whenever they are set (an explicit false is meaningful),
// and Binary, whose members are always written (except its optional "signature").
// Map keys come out in ascending order.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bridge/json.h"
#include "bridge/registry.h"

namespace quorvane::config {

using bridge::Json;

struct Appearance {
  std::optional<bool> tabs;
  std::string theme;
  std::string themeMode;
  std::string titleBarStyle;
  std::string fontEnhance;
};

struct Menu {
  std::string name;
  std::int64_t order = 0;
  bool hidden = false;
};

struct Binary {
  std::string url;
  std::uint64_t byteLength = 0;
  std::string md5;
  // Base64 Ed25519 signature of the package's bytes; required when the build carries
  // an update public key, written only when present.
  std::string signature;
};

struct Update {
  std::string url;
  std::map<std::string, Binary> binaries;
};

struct Sys {
  std::string os;
  std::string arch;
};

struct Raycast {
  std::string scriptPath;
};

struct Conf {
  bool firstRun = false;  // read-only
  std::string workPath;
  std::optional<bool> canUseCdn;
  // read-only: where the code editor's remote copy lives when not at the build's own
  // address (QUORVANE_EDITOR_CDN at start; empty means the pages use the build's).
  std::string editorCdn;
  std::string logDir;            // read-only
  std::string schema;            // read-only, "$schema"
  std::string version;           // read-only
  std::optional<Update> update;  // read-only
  std::string ignoreUpdateVersion;
  std::optional<bool> autoCheckUpdate;  // absent means on
  std::optional<bool> enableAnalytics;  // absent means on
  std::optional<std::vector<Menu>> menus;
  std::string locale;
  std::optional<Appearance> appearance;
  std::optional<Sys> sys;  // read-only
  std::optional<Raycast> raycast;
  std::string currencyApi;  // base address of the exchange-rate service
};

Json ToJson(const Conf& conf);
Json ToJson(const Update& update);

// Decodes an object into conf. Unknown members are ignored; a member of the wrong type
// leaves its field empty and is reported in the returned error text (empty when the
// whole document decoded). A value that is not an object leaves conf empty.
std::string FromJson(const Json& value, Conf& conf);

// The bridge's conversions: to_json is ToJson; from_json throws std::invalid_argument
// with FromJson's error text (or when the value is not an object).
void to_json(Json& j, const Conf& conf);
void from_json(const Json& j, Conf& conf);
// An update record alone (the manifest's, as Updater.Update takes it).
void to_json(Json& j, const Update& update);
void from_json(const Json& j, Update& update);

// Clears the fields that come from the running release or platform and are never saved.
void StripReadOnly(Conf& conf);

}  // namespace quorvane::config

QUORVANE_BRIDGE_RECORD(quorvane::config::Conf, "config.Conf");
QUORVANE_BRIDGE_RECORD(quorvane::config::Update, "config.Update");
