#pragma once
// The settings store: the settings folder in the user's home folder, app.conf merged at
// start with the compiled-in default document, and the current settings shared by the
// whole process (replaced as a whole, read by copy).
#include <memory>
#include <string>
#include <utility>

#include "config/model.h"

namespace quorvane::config {

// Determines the settings folder (home + "/.quorvane") and creates it. Returns false
// when there is no home folder; the entry then stops with "cannot determine home directory".
bool Initialise();

// The settings folder, "" before Initialise succeeded.
std::string SettingsDir();
std::string SettingsFilePath();  // SettingsDir() + "/app.conf"
std::string PageListFilePath();  // SettingsDir() + "/pages.json"

// The update server's base address, without a trailing "/": the build setting, unless
// the environment variable QUORVANE_UPDATE_BASE names another.
std::string UpdateBase();

// The compiled-in default document, its update addresses on UpdateBase().
const std::string& DefaultDocument();

// Parses a settings text and fills the run-time fields. Returns the record and the
// decode error ("" when none).
std::pair<Conf, std::string> ParseFromJson(const std::string& text);

// Reads and parses the settings file. If it cannot be read: an empty Conf without
// run-time fields, and the read error.
std::pair<Conf, std::string> ParseFromConfigFile();

// The public exchange-rate service the currency page uses unless the settings name another.
inline constexpr const char* kDefaultCurrencyApi = "https://api.exchangerate-api.com";

// Fills the fields that come from the platform at each start, and the defaults of user
// settings left empty (title-bar style, language, exchange-rate service).
void InitRuntimeCfg(Conf& conf);

// Writes settings to path as indented JSON, read-only fields left out when
// stripReadOnly. Returns the error text, "" on success.
std::string SaveTo(const Conf& conf, const std::string& path, bool stripReadOnly);

// A copy of the current settings.
Conf Current();
// Replaces the current settings as a whole.
void SetCurrent(Conf conf);

// The content of the page list file, "" when it cannot be read.
std::string MenusRead();

// Forgets the settings folder, the current settings and the store instance, so that a
// test can start again with another home folder. Not for use outside tests.
void ResetForTesting();

}  // namespace quorvane::config
