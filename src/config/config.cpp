#include "config/config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>

#include "config/default_document.h"
#include "config/manager.h"
#include "utils/file/file.h"
#include "utils/json/limited.h"
#include "utils/runtimes/runtimes.h"

namespace quorvane::config {
namespace {

// A settings document is a few kilobytes; a file far beyond that is not one, and reading
// it would only cost time and memory at every start.
constexpr std::size_t kMaxSettingsFileBytes = 1 << 20;

// Files the program creates in the settings folder hold the user's choices and paths:
// readable by the user alone.
constexpr unsigned kPrivateFileMode = 0600;

struct Store {
  std::string dir;
  std::mutex mu;  // guards current and keepOldFile only for the pointer swap / flag
  // Held by Update across replacing the current settings and writing them, so that
  // saves reach the file in the order the settings were replaced: once they settle,
  // the file holds what the program holds. Readers never take it.
  std::mutex saveMu;
  std::shared_ptr<const Conf> current = std::make_shared<const Conf>();
  // The settings file found at start could not be used as it was (unreadable, not
  // JSON or with members of the wrong type); it is kept as app.conf.bak before the
  // first save replaces it.
  bool keepOldFile = false;
  std::unique_ptr<Manager> manager;
};

Store& store() {
  static Store s;
  return s;
}

std::string languageFor(const std::string& tag) {
  if (tag.empty() || tag.rfind("zh", 0) == 0) return "zh-CN";
  return "en-US";
}

// Keeps the settings file that could not be read as app.conf.bak. A hard link needs
// no read permission; a copy is the fallback where links are refused.
void keepOldSettingsFile(const std::string& path) {
  const std::string backup = path + ".bak";
  ::unlink(backup.c_str());
  if (::link(path.c_str(), backup.c_str()) == 0) return;
  std::string error;
  std::string old = utils::file::ReadAll(path, &error);
  if (error.empty()) utils::file::WriteAtomic(backup, old, kPrivateFileMode);
}

}  // namespace

bool Initialise() {
  auto home = utils::runtimes::HomeDir();
  if (!home) return false;
  Store& s = store();
  s.dir = *home + "/.quorvane";
  // Only a folder made here gets private bits; an existing one keeps the mode its
  // owner gave it.
  std::error_code ec;
  if (!std::filesystem::exists(s.dir, ec)) {
    std::filesystem::create_directories(*home, ec);
    ::mkdir(s.dir.c_str(), 0700);
  }
  return true;
}

std::string SettingsDir() { return store().dir; }
std::string SettingsFilePath() { return store().dir.empty() ? "" : store().dir + "/app.conf"; }
std::string PageListFilePath() { return store().dir.empty() ? "" : store().dir + "/pages.json"; }

std::string UpdateBase() {
  const char* value = std::getenv("QUORVANE_UPDATE_BASE");
  std::string base = value && *value ? value : generated::kUpdateBase;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

const std::string& DefaultDocument() {
  static const std::string text = [] {
    // Moves the manifest and package addresses onto the base address in effect.
    std::string doc = generated::kDefaultDocument;
    const std::string from = "\"" + std::string(generated::kUpdateBase) + "/";
    const std::string escaped = Json(UpdateBase()).dump();  // quoted, JSON-escaped
    const std::string to = escaped.substr(0, escaped.size() - 1) + "/";
    if (from == to) return doc;
    for (std::size_t at = doc.find(from); at != std::string::npos;
         at = doc.find(from, at + to.size())) {
      doc.replace(at, from.size(), to);
    }
    return doc;
  }();
  return text;
}

void InitRuntimeCfg(Conf& conf) {
  const std::string platform = utils::runtimes::Platform();
  conf.sys = Sys{platform, ""};
  if (!conf.appearance) conf.appearance = Appearance{};
  if (conf.appearance->titleBarStyle.empty()) conf.appearance->titleBarStyle = platform;
  if (conf.locale.empty()) {
    std::string tag = utils::runtimes::PreferredLocale();
    // With no locale variables at all the session runs in the C locale, which is not
    // Chinese: start in English.
    conf.locale = tag.empty() ? "en-US" : languageFor(tag);
  }
  if (conf.currencyApi.empty()) conf.currencyApi = kDefaultCurrencyApi;
  conf.logDir = "./logs";
  conf.workPath = utils::runtimes::ExecutablePath();
  const char* editorCdn = std::getenv("QUORVANE_EDITOR_CDN");
  conf.editorCdn = editorCdn ? editorCdn : "";
}

std::pair<Conf, std::string> ParseFromJson(const std::string& text) {
  Conf conf;
  std::string error;
  Json value;
  std::string parseError = utils::json::ParseLimited(text, value);
  if (!parseError.empty()) {
    error = "settings document: " + parseError;
  } else {
    error = FromJson(value, conf);
  }
  InitRuntimeCfg(conf);
  return {conf, error};
}

std::pair<Conf, std::string> ParseFromConfigFile() {
  std::string error;
  const std::string path = SettingsFilePath();
  if (path.empty()) return {Conf{}, "open : no such file or directory"};
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::uintmax_t>(st.st_size) > kMaxSettingsFileBytes) {
    // A file too large to be settings is treated like one that is not JSON: the
    // run-time fields are filled and the file is kept aside at the first save.
    auto [conf, ignored] = ParseFromJson("");
    return {conf, "settings file larger than " + std::to_string(kMaxSettingsFileBytes) + " bytes"};
  }
  // The limit also holds when the file grows after the check.
  std::string text = utils::file::ReadAll(path, &error, kMaxSettingsFileBytes);
  if (!error.empty()) return {Conf{}, error};
  return ParseFromJson(text);
}

std::string SaveTo(const Conf& conf, const std::string& path, bool stripReadOnly) {
  Conf copy = conf;
  if (stripReadOnly) StripReadOnly(copy);
  std::string text;
  try {
    text = bridge::DumpIndented(ToJson(copy));
  } catch (const std::exception& e) {
    std::cout << "配置文件解析失败 " << e.what() << std::endl;
    return "";
  }
  return utils::file::WriteAtomic(path, text, kPrivateFileMode);
}

Conf Current() {
  Store& s = store();
  std::shared_ptr<const Conf> current;
  {
    std::lock_guard lock(s.mu);
    current = s.current;
  }
  return *current;
}

void SetCurrent(Conf conf) {
  auto next = std::make_shared<const Conf>(std::move(conf));
  Store& s = store();
  std::lock_guard lock(s.mu);
  s.current.swap(next);
}

std::string MenusRead() {
  const std::string path = PageListFilePath();
  if (path.empty()) return "";
  std::string error;
  std::string text = utils::file::ReadAll(path, &error, kMaxSettingsFileBytes);
  return error.empty() ? text : "";
}

Manager& New(const std::string& defaultDocument) {
  Store& s = store();
  if (s.manager) return *s.manager;

  const std::string path = SettingsFilePath();
  auto [defaults, ignored] = ParseFromJson(defaultDocument);
  defaults.workPath = utils::runtimes::ExecutablePath();

  // Saves that a crash or a kill cut short leave their temporary files behind.
  utils::file::RemoveStaleTemporaries(path);
  utils::file::RemoveStaleTemporaries(PageListFilePath());

  bool firstRun = false;
  if (path.empty() || !utils::file::Exists(path)) {
    if (!path.empty()) utils::file::WriteAtomic(path, defaultDocument, kPrivateFileMode);
    firstRun = true;
  }
  auto [current, error] = ParseFromConfigFile();
  s.keepOldFile = !error.empty() && !firstRun && utils::file::Exists(path);
  current.firstRun = firstRun;
  current.version = defaults.version;
  current.update = defaults.update;
  SetCurrent(std::move(current));

  s.manager = std::make_unique<Manager>();
  return *s.manager;
}

void ResetForTesting() {
  Store& s = store();
  std::lock_guard lock(s.mu);
  s.dir.clear();
  s.current = std::make_shared<const Conf>();
  s.keepOldFile = false;
  s.manager.reset();
}

Conf Manager::Get() const { return Current(); }

std::string Manager::Update(const Conf& settings) {
  Store& s = store();
  std::lock_guard saving(s.saveMu);
  SetCurrent(settings);
  const std::string path = SettingsFilePath();
  bool keep = false;
  {
    std::lock_guard lock(s.mu);
    keep = s.keepOldFile;
    s.keepOldFile = false;
  }
  if (keep) keepOldSettingsFile(path);
  return SaveTo(settings, path, true);
}

void Manager::SetMenus(const std::string& pageList) {
  std::string error = utils::file::WriteAtomic(PageListFilePath(), pageList, kPrivateFileMode);
  shell::DebugLog* log = log_.load(std::memory_order_acquire);
  if (!error.empty() && log) log->LogDebug("SetMenus write error:" + error);
  Conf conf = Current();
  if (!conf.raycast || conf.raycast->scriptPath.empty()) return;
  const std::string folder = conf.raycast->scriptPath;
  if (!utils::file::Exists(folder) || !exporter_) return;
  // Runs on the caller's thread: a page's call already runs off the window's thread, on a
  // bridge worker that the shutdown awaits, so the export never outlives the log it writes to.
  exporter_(pageList, folder, log);
}

void Bind(bridge::Registry& registry, Manager& manager) {
  registry.Bind("config", "Manager", "Get", &Manager::Get, manager);
  registry.Bind("config", "Manager", "Update", &Manager::Update, manager);
  registry.Bind("config", "Manager", "SetMenus", &Manager::SetMenus, manager);
}

}  // namespace quorvane::config
