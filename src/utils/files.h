#pragma once
// The Files bound service: native dialogs, existence checks, reading a file as base64
// and writing text or bytes for the pages. It keeps no state of its own beyond the
// shell's dialogs and debug log it is handed; empty text stands for cancelled or failed,
// and nothing is ever raised to the page.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/registry.h"
#include "shell/shell.h"

namespace quorvane::utils {

// The largest file read for a page: its base64 text (a third longer) crosses the bridge
// and lives in the page, as large as the largest picture a page writes back.
inline constexpr std::size_t kMaxPageFileBytes = 64u * 1024u * 1024u;

class Files {
 public:
  // The running shell's dialogs and debug log, handed over once the shell has started.
  // Without dialogs a dialog method answers empty text; without a log, write failures
  // go unreported (as they do for the page).
  void SetShell(shell::Dialogs* dialogs, shell::DebugLog* debugLog);

  bool IsFileExist(const std::string& path) const;
  std::string OpenDirectoryDialog(const std::string& title,
                                  const std::string& defaultDirectory) const;
  std::string OpenSelectFileDialog(const std::string& title) const;
  std::string OpenSelectFileBase64Dialog(const std::string& title) const;
  // Regular files only, of at most kMaxPageFileBytes: a FIFO, a device or a larger file
  // gives empty text (and its reason on standard output) without blocking or filling
  // memory.
  std::string FileToBase64(const std::string& path) const;
  std::string SaveFileDialog(const std::string& defaultFilename) const;
  void WriteString(const std::string& path, const std::string& text) const;
  void WriteBytes(const std::string& path, const bridge::Bytes& data) const;

 private:
  std::string runDialog(
      const char* name, const shell::DialogOptions& options,
      shell::DialogResult (shell::Dialogs::*dialog)(const shell::DialogOptions&)) const;
  void writeData(const std::string& path, std::string_view data, const char* method) const;

  std::atomic<shell::Dialogs*> dialogs_{nullptr};
  std::atomic<shell::DebugLog*> log_{nullptr};
};

void Bind(bridge::Registry& registry, Files& files);

}  // namespace quorvane::utils
