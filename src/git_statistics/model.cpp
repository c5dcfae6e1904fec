/*
 * Converts the statistics records to JSON for the page and reads the page's options back. Encoding
 * nests: a result holds its author, extension totals and commits, and each commit its files.
 * Decoding goes through text and texts, which accept a missing or null member as empty and throw
 * bridge::ArgumentError on a wrong type. The to_json and from_json functions at the end only
 * forward to these conversions.
 */
#include "git_statistics/model.h"

#include "bridge/registry.h"

namespace quorvane::git_statistics {

namespace {

using bridge::Json;

// Missing and null are treated alike, so a caller cannot tell them from an empty text.
std::string text(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return "";
  if (!it->is_string()) throw bridge::ArgumentError(std::string("\"") + key + "\" must be a text");
  return it->get<std::string>();
}

std::vector<std::string> texts(const Json& j, const char* key) {
  std::vector<std::string> out;
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return out;
  if (!it->is_array())
    throw bridge::ArgumentError(std::string("\"") + key + "\" must be a list of texts");
  // One element of another type, null included, rejects the whole list; nothing is skipped or
  // converted.
  for (const auto& v : *it) {
    if (!v.is_string())
      throw bridge::ArgumentError(std::string("\"") + key + "\" must be a list of texts");
    out.push_back(v.get<std::string>());
  }
  return out;
}

Json stringList(const std::vector<std::string>& list) {
  // Starts as an explicit array so that an empty list is written as [] and not as null.
  Json out = Json::array();
  for (const auto& s : list) out.push_back(s);
  return out;
}

}  // namespace

Json ToJson(const Author& a) {
  return Json{{"name", a.Name}, {"nameAlias", stringList(a.NameAlias)}, {"email", a.Email}};
}

Json ToJson(const std::vector<Author>& authors) {
  Json out = Json::array();
  for (const auto& a : authors) out.push_back(ToJson(a));
  return out;
}

Json ToJson(const CodeInfo& info) {
  Json out{{"author", ToJson(info.author)}, {"added", info.Added}, {"removed", info.Removed}};
  // An absent list becomes null and a present but empty one becomes []. This keeps an author
  // without commits distinct from one whose files were all filtered out.
  if (info.langCounter) {
    Json langs = Json::array();
    for (const auto& l : *info.langCounter) {
      langs.push_back(Json{{"lang", l.Lang}, {"count", l.Count}, {"remove", l.Remove}});
    }
    out["langCounter"] = std::move(langs);
  } else {
    out["langCounter"] = nullptr;
  }
  if (info.Commits) {
    Json commits = Json::array();
    for (const auto& c : *info.Commits) {
      Json files = Json::array();
      for (const auto& f : c.FileStats) {
        files.push_back(
            Json{{"added", f.Added}, {"removed", f.Removed}, {"path", f.Path}, {"lang", f.Lang}});
      }
      commits.push_back(Json{{"hash", c.Hash},
                             {"message", c.Message},
                             {"date", c.Date},
                             {"fileStats", std::move(files)}});
    }
    out["commits"] = std::move(commits);
  } else {
    out["commits"] = nullptr;
  }
  return out;
}

Json ToJson(const std::vector<CodeInfo>& infos) {
  Json out = Json::array();
  for (const auto& i : infos) out.push_back(ToJson(i));
  return out;
}

Author AuthorFromJson(const Json& j) {
  if (!j.is_object()) throw bridge::ArgumentError("an author must be an object");
  Author a;
  a.Name = text(j, "name");
  a.NameAlias = texts(j, "nameAlias");
  a.Email = text(j, "email");
  return a;
}

// Only types are checked here. The single author field of the base options is not read; the
// authors to count come from "authors".
Options OptionsFromJson(const Json& j) {
  if (!j.is_object()) throw bridge::ArgumentError("the options must be an object");
  Options o;
  o.ProjectDir = text(j, "projectDir");
  o.Branch = text(j, "branch");
  o.Since = text(j, "since");
  o.Until = text(j, "until");
  o.IgnoreDirs = texts(j, "ignoreDirs");
  o.IgnoreSuffix = texts(j, "ignoreSuffix");
  o.IncludeSuffix = texts(j, "includeSuffix");
  auto it = j.find("authors");
  // Without this member the list stays empty, and the count then returns no results.
  if (it != j.end() && !it->is_null()) {
    if (!it->is_array()) throw bridge::ArgumentError("\"authors\" must be a list");
    for (const auto& a : *it) o.Authors.push_back(AuthorFromJson(a));
  }
  return o;
}

// Found by the JSON library through the namespace of their argument types, so they have to stay in
// the same namespace as the records.
void to_json(Json& j, const Author& a) { j = ToJson(a); }
void to_json(Json& j, const CodeInfo& info) { j = ToJson(info); }
void from_json(const Json& j, Options& o) { o = OptionsFromJson(j); }

}  // namespace quorvane::git_statistics
