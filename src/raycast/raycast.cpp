#include "raycast/raycast.h"

#include <cstdio>

#include "bridge/json.h"
#include "log/log.h"
#include "utils/file/file.h"
#include "utils/json/limited.h"

#ifndef QUORVANE_PACKAGE_NAME
#error "QUORVANE_PACKAGE_NAME must be defined by the build"
#endif
#ifndef QUORVANE_AUTHOR
#error "QUORVANE_AUTHOR must be defined by the build"
#endif
#ifndef QUORVANE_AUTHOR_URL
#error "QUORVANE_AUTHOR_URL must be defined by the build"
#endif

namespace quorvane::raycast {

extern const unsigned char kIconPngData[];
extern const std::size_t kIconPngSize;

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Removes the characters that end a line (CR, LF, NEL, LINE and PARAGRAPH SEPARATOR), so
// that a text placed in a comment line stays in that comment.
std::string singleLine(std::string text) {
  for (std::string_view breaker : {"\r", "\n", "\u0085", "\u2028", "\u2029"}) {
    replaceAll(text, breaker, "");
  }
  return text;
}

// The word as the shell reads it: unchanged when it holds only characters that are never
// special, else in single quotes with each ' written as '\''.
std::string shellQuote(const std::string& word) {
  bool plain = !word.empty();
  for (const char c : word) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view("@%+=:,./_-").find(c) != std::string_view::npos;
    plain = plain && safe;
  }
  if (plain) return word;
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// The shell's debug log takes the line; before a shell runs, the program's log does.
void logWriteError(shell::DebugLog* debugLog, const std::string& error) {
  const std::string line = "WriteString error:" + error;
  if (debugLog) {
    debugLog->LogDebug(line);
  } else {
    log::Warn(line);
  }
}

}  // namespace

bool SafePageName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

std::string ScriptFor(const std::string& name, const std::string& title) {
  // The comment lines Raycast reads, then the command that opens the page.
  static constexpr const char* kHead =
      "#!/bin/bash\n"
      "\n"
      "# Required parameters:\n"
      "# @raycast.schemaVersion 1\n";
  static constexpr const char* kMiddle =
      "# @raycast.mode silent\n"
      "\n"
      "# Optional parameters:\n"
      "# @raycast.icon icon.png\n"
      "# @raycast.packageName " QUORVANE_PACKAGE_NAME
      "\n"
      "\n"
      "# Documentation:\n"
      "# @raycast.description quorvane extension for raycast\n"
      "# @raycast.author " QUORVANE_AUTHOR
      "\n"
      "# @raycast.authorURL " QUORVANE_AUTHOR_URL
      "\n"
      "\n";
  std::string shownTitle = singleLine(title);
  replaceAll(shownTitle, "{{page}}", singleLine(name));
  std::string script = kHead;
  script += "# @raycast.title " + shownTitle + "\n";
  script += kMiddle;
  script +=
      "/Applications/quorvane.app/Contents/MacOS/quorvane -s -page " + shellQuote(name) + "\n";
  return script;
}

std::string_view IconPng() { return {reinterpret_cast<const char*>(kIconPngData), kIconPngSize}; }

void ExportScripts(const std::string& pageListText, const std::string& folder,
                   shell::DebugLog* debugLog) {
  bridge::Json list;
  if (std::string error = utils::json::ParseLimited(pageListText, list); !error.empty()) {
    std::printf("%s\n", error.c_str());
    std::fflush(stdout);
    return;
  }
  if (!list.is_array()) {
    std::printf("the page list is not a JSON array\n");
    std::fflush(stdout);
    return;
  }
  for (const auto& element : list) {
    if (!element.is_object()) continue;
    const auto name = element.find("name");
    const auto title = element.find("title");
    if (name == element.end() || !name->is_string() || title == element.end() ||
        !title->is_string()) {
      continue;
    }
    const auto& pageName = name->get_ref<const std::string&>();
    // The name becomes a file name: one that would leave the folder is not exported.
    if (!SafePageName(pageName)) continue;
    const std::string error =
        utils::file::WriteAtomic(folder + "/" + pageName + ".sh",
                                 ScriptFor(pageName, title->get_ref<const std::string&>()), 0755);
    if (!error.empty()) logWriteError(debugLog, error);
  }
  const std::string iconPath = folder + "/icon.png";
  if (!utils::file::Exists(iconPath)) utils::file::WriteAtomic(iconPath, IconPng(), 0755);
}

}  // namespace quorvane::raycast
