/*
 * Converts the settings and update records to and from JSON. Encoding builds each object member by
 * member through small helpers that drop empty values. Decoding uses one Reader per call, which
 * carries on after a wrongly typed member and keeps only the first error, so a caller gets what
 * could be read plus one message. The from_json wrappers turn that message into an exception.
 * StripReadOnly relies on the encoder's omission rule: a cleared field leaves no key in the
 * encoded document.
 */
#include "config/model.h"

#include <stdexcept>

namespace quorvane::config {
namespace {

void putText(Json& out, const char* key, const std::string& value) {
  if (!value.empty()) out[key] = value;
}

// Tests whether the flag is set, not its value: an explicit false is written as false, while an
// unset flag leaves no key, so the two stay distinct after a reload.
void putFlag(Json& out, const char* key, const std::optional<bool>& value) {
  if (value.has_value()) out[key] = *value;
}

Json toJson(const Appearance& a) {
  Json out = Json::object();
  putFlag(out, "tabs", a.tabs);
  putText(out, "theme", a.theme);
  putText(out, "themeMode", a.themeMode);
  putText(out, "titleBarStyle", a.titleBarStyle);
  putText(out, "fontEnhance", a.fontEnhance);
  return out;
}

Json toJson(const Menu& m) {
  Json out = Json::object();
  putText(out, "name", m.name);
  if (m.order != 0) out["order"] = m.order;
  if (m.hidden) out["hidden"] = true;
  return out;
}

// Decoding: each reader takes the member if present and of the right type, and notes
// the first type error otherwise. Null counts as absent.
class Reader {
 public:
  std::string error;

  // The contains test must come first: indexing a const object with a missing key is undefined in
  // the JSON library. The readers call this before they index.
  bool present(const Json& obj, const char* key) const {
    return obj.contains(key) && !obj[key].is_null();
  }

  // Only the first mismatch is kept. With "locale": 5 the text is "json: cannot unmarshal number
  // into field locale of type string"; later ones leave it alone, and the reading goes on.
  void mismatch(const std::string& path, const char* want, const Json& got) {
    if (error.empty()) {
      error = "json: cannot unmarshal " + std::string(got.type_name()) + " into field " + path +
              " of type " + want;
    }
  }

  void text(const Json& obj, const char* key, const std::string& path, std::string& out) {
    if (!present(obj, key)) return;
    if (obj[key].is_string()) {
      out = obj[key].get<std::string>();
    } else {
      mismatch(path + key, "string", obj[key]);
    }
  }

  void flag(const Json& obj, const char* key, const std::string& path, bool& out) {
    if (!present(obj, key)) return;
    if (obj[key].is_boolean()) {
      out = obj[key].get<bool>();
    } else {
      mismatch(path + key, "bool", obj[key]);
    }
  }

  void flag(const Json& obj, const char* key, const std::string& path, std::optional<bool>& out) {
    if (!present(obj, key)) return;
    if (obj[key].is_boolean()) {
      out = obj[key].get<bool>();
    } else {
      mismatch(path + key, "bool", obj[key]);
    }
  }

  void integer(const Json& obj, const char* key, const std::string& path, std::int64_t& out) {
    if (!present(obj, key)) return;
    const Json& v = obj[key];
    // Parsed non-negative integers are stored as unsigned and also pass is_number_integer, so the
    // range is tested before the conversion: 9223372036854775808 is one above INT64_MAX and is
    // reported instead of wrapping to a negative number.
    if (v.is_number_integer() && !(v.is_number_unsigned() && v.get<std::uint64_t>() > INT64_MAX)) {
      out = v.get<std::int64_t>();
    } else {
      mismatch(path + key, "int", v);
    }
  }

  void unsignedInt(const Json& obj, const char* key, const std::string& path, std::uint64_t& out) {
    if (!present(obj, key)) return;
    const Json& v = obj[key];
    if (v.is_number_unsigned()) {
      out = v.get<std::uint64_t>();
    } else {
      mismatch(path + key, "uint64", v);
    }
  }

  // Returns the member when it is an object; notes a mismatch otherwise.
  const Json* object(const Json& obj, const char* key, const std::string& path) {
    if (!present(obj, key)) return nullptr;
    if (!obj[key].is_object()) {
      mismatch(path + key, "object", obj[key]);
      return nullptr;
    }
    // Points into obj, so it is valid only while the caller's document lives and is not changed.
    return &obj[key];
  }
};

}  // namespace

Json ToJson(const Update& u) {
  Json out = Json::object();
  putText(out, "url", u.url);
  if (!u.binaries.empty()) {
    Json bins = Json::object();
    for (const auto& [key, b] : u.binaries) {
      bins[key] = Json{{"url", b.url}, {"byteLength", b.byteLength}, {"md5", b.md5}};
      if (!b.signature.empty()) bins[key]["signature"] = b.signature;
    }
    out["binaries"] = std::move(bins);
  }
  return out;
}

Json ToJson(const Conf& c) {
  Json out = Json::object();
  if (c.firstRun) out["firstRun"] = true;
  putText(out, "workPath", c.workPath);
  putFlag(out, "canUseCdn", c.canUseCdn);
  putText(out, "editorCdn", c.editorCdn);
  putText(out, "logDir", c.logDir);
  putText(out, "$schema", c.schema);
  putText(out, "version", c.version);
  // The record's presence decides, not its content: a present but empty one is written as {} and
  // decodes to a present record again. The same holds for appearance, sys and raycast below.
  if (c.update) out["update"] = ToJson(*c.update);
  putText(out, "ignoreUpdateVersion", c.ignoreUpdateVersion);
  putFlag(out, "autoCheckUpdate", c.autoCheckUpdate);
  putFlag(out, "enableAnalytics", c.enableAnalytics);
  // An empty list is left out, so it comes back as an unset list after a round trip.
  if (c.menus && !c.menus->empty()) {
    Json menus = Json::array();
    for (const auto& m : *c.menus) menus.push_back(toJson(m));
    out["menus"] = std::move(menus);
  }
  putText(out, "locale", c.locale);
  if (c.appearance) out["appearance"] = toJson(*c.appearance);
  if (c.sys) {
    Json sys = Json::object();
    putText(sys, "os", c.sys->os);
    putText(sys, "arch", c.sys->arch);
    out["sys"] = std::move(sys);
  }
  if (c.raycast) {
    Json raycast = Json::object();
    putText(raycast, "scriptPath", c.raycast->scriptPath);
    out["raycast"] = std::move(raycast);
  }
  putText(out, "currencyApi", c.currencyApi);
  return out;
}

std::string FromJson(const Json& value, Conf& c) {
  // Reset first, so nothing from an earlier use of c survives, even when the value is refused
  // below.
  c = Conf{};
  if (!value.is_object()) {
    return "json: cannot unmarshal " + std::string(value.type_name()) +
           " into the settings document";
  }
  Reader r;
  r.flag(value, "firstRun", "", c.firstRun);
  r.text(value, "workPath", "", c.workPath);
  r.flag(value, "canUseCdn", "", c.canUseCdn);
  r.text(value, "editorCdn", "", c.editorCdn);
  r.text(value, "logDir", "", c.logDir);
  r.text(value, "$schema", "", c.schema);
  r.text(value, "version", "", c.version);
  if (const Json* u = r.object(value, "update", "")) {
    Update update;
    r.text(*u, "url", "update.", update.url);
    if (const Json* bins = r.object(*u, "binaries", "update.")) {
      for (const auto& [key, b] : bins->items()) {
        // A null entry is dropped silently, whereas another non-object is reported; in both cases
        // the remaining entries are still read.
        if (b.is_null()) continue;
        if (!b.is_object()) {
          r.mismatch("update.binaries." + key, "object", b);
          continue;
        }
        Binary binary;
        const std::string path = "update.binaries." + key + ".";
        r.text(b, "url", path, binary.url);
        r.unsignedInt(b, "byteLength", path, binary.byteLength);
        r.text(b, "md5", path, binary.md5);
        r.text(b, "signature", path, binary.signature);
        update.binaries[key] = binary;
      }
    }
    c.update = update;
  }
  r.text(value, "ignoreUpdateVersion", "", c.ignoreUpdateVersion);
  r.flag(value, "autoCheckUpdate", "", c.autoCheckUpdate);
  r.flag(value, "enableAnalytics", "", c.enableAnalytics);
  if (r.present(value, "menus")) {
    if (!value["menus"].is_array()) {
      r.mismatch("menus", "array", value["menus"]);
    } else {
      std::vector<Menu> menus;
      for (const auto& m : value["menus"]) {
        // A null element fails this test and is reported, unlike a null binary above. The element
        // is skipped and the rest keep their order.
        if (!m.is_object()) {
          r.mismatch("menus", "Menu", m);
          continue;
        }
        Menu menu;
        r.text(m, "name", "menus.", menu.name);
        r.integer(m, "order", "menus.", menu.order);
        r.flag(m, "hidden", "menus.", menu.hidden);
        menus.push_back(menu);
      }
      c.menus = std::move(menus);
    }
  }
  r.text(value, "locale", "", c.locale);
  if (const Json* a = r.object(value, "appearance", "")) {
    Appearance ap;
    r.flag(*a, "tabs", "appearance.", ap.tabs);
    r.text(*a, "theme", "appearance.", ap.theme);
    r.text(*a, "themeMode", "appearance.", ap.themeMode);
    r.text(*a, "titleBarStyle", "appearance.", ap.titleBarStyle);
    r.text(*a, "fontEnhance", "appearance.", ap.fontEnhance);
    c.appearance = ap;
  }
  if (const Json* s = r.object(value, "sys", "")) {
    Sys sys;
    r.text(*s, "os", "sys.", sys.os);
    r.text(*s, "arch", "sys.", sys.arch);
    c.sys = sys;
  }
  if (const Json* rc = r.object(value, "raycast", "")) {
    Raycast raycast;
    r.text(*rc, "scriptPath", "raycast.", raycast.scriptPath);
    c.raycast = raycast;
  }
  r.text(value, "currencyApi", "", c.currencyApi);
  return r.error;
}

void StripReadOnly(Conf& c) {
  c.firstRun = false;
  c.editorCdn.clear();
  c.logDir.clear();
  c.schema.clear();
  c.version.clear();
  c.update.reset();
  c.sys.reset();
}

void to_json(Json& j, const Conf& conf) { j = ToJson(conf); }

void from_json(const Json& j, Conf& conf) {
  // Refused here, before FromJson can reset conf. A type error found later throws after conf has
  // already been overwritten with the members that decoded.
  if (!j.is_object()) throw std::invalid_argument("must be a settings object");
  std::string error = FromJson(j, conf);
  if (!error.empty()) throw std::invalid_argument(error);
}

void to_json(Json& j, const Update& update) { j = ToJson(update); }

void from_json(const Json& j, Update& update) {
  if (!j.is_object()) throw std::invalid_argument("must be the manifest's update record");
  Conf holder;
  // Wraps the record as the update member of a document so that one decoder serves both; error
  // paths therefore read like update.url. The target is assigned only after success, so a throw
  // leaves it untouched.
  std::string error = FromJson(Json{{"update", j}}, holder);
  if (!error.empty()) throw std::invalid_argument(error);
  update = holder.update.value_or(Update{});
}

}  // namespace quorvane::config
