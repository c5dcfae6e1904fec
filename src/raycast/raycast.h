#pragma once
// Raycast script export: one script command per tool page in the folder Raycast watches,
// each opening its page through the headless page mode, plus the program's icon.
#include <string>
#include <string_view>

#include "shell/shell.h"

namespace quorvane::raycast {

// The script for one page: the script-command header with the title (line breaks removed,
// "{{page}}" in it replaced by the page name) and a last line that runs the program with
// -s -page and the page name, quoted for the shell where it needs it.
std::string ScriptFor(const std::string& name, const std::string& title);

// Whether a page name can name a script file in the folder: not empty, not "." or "..",
// and without "/" or NUL.
bool SafePageName(const std::string& name);

// The compiled-in 80x80 PNG icon.
std::string_view IconPng();

// Writes folder/<name>.sh for each element of the page list text (a JSON array of objects
// with "name" and "title" texts; other elements are skipped), replacing existing scripts,
// then folder/icon.png when no file of that name exists. An unparseable list is reported on
// standard output and nothing is written; a script that cannot be written is reported to
// the debug log (to the program log when there is none).
void ExportScripts(const std::string& pageListText, const std::string& folder,
                   shell::DebugLog* debugLog = nullptr);

}  // namespace quorvane::raycast
