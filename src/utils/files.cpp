/*
 * Serves page calls by passing them to the shell's native dialogs or to the file helpers. Each
 * dialog method fills in a DialogOptions and gives it, with a pointer to the matching shell
 * method, to runDialog, which turns every failure into empty text. Both write methods meet in
 * writeData. SetShell has to run before a dialog can open, while reads, writes and existence
 * checks work without it.
 */
#include "utils/files.h"

#include <iostream>

#include "log/log.h"
#include "utils/base64/base64.h"
#include "utils/file/file.h"

namespace quorvane::utils {

// The release stores pair with the acquire loads in runDialog and writeData, so a thread that sees
// a pointer also sees the object set up behind it. The two stores are separate: a call in between
// may find dialogs but no log, which is why each is tested for null by itself.
void Files::SetShell(shell::Dialogs* dialogs, shell::DebugLog* debugLog) {
  dialogs_.store(dialogs, std::memory_order_release);
  log_.store(debugLog, std::memory_order_release);
}

std::string Files::runDialog(
    const char* name, const shell::DialogOptions& options,
    shell::DialogResult (shell::Dialogs::*dialog)(const shell::DialogOptions&)) const {
  // Loaded once, so the null test and the call use the same pointer even if SetShell runs
  // meanwhile.
  shell::Dialogs* dialogs = dialogs_.load(std::memory_order_acquire);
  if (!dialogs) {
    std::cout << name << " error: no window" << std::endl;
    return "";
  }
  shell::DialogResult result = (dialogs->*dialog)(options);
  if (!result) {
    std::cout << name << " error: " << result.error() << std::endl;
    return "";
  }
  return *std::move(result);
}

void Files::writeData(const std::string& path, std::string_view data, const char* method) const {
  std::string error = file::WriteAtomic(path, data, 0666);
  // The old file is only replaced once the new content is complete, so a failure
  // leaves it as it was; the log line names the step the way callers know it.
  if (error.empty()) return;
  // The shell's debug log takes the line; before a shell runs, the program's log does.
  const std::string line = std::string(method) + " Create File error:" + error;
  if (shell::DebugLog* debugLog = log_.load(std::memory_order_acquire)) {
    debugLog->LogDebug(line);
  } else {
    log::Warn(line);
  }
}

bool Files::IsFileExist(const std::string& path) const { return file::Exists(path); }

std::string Files::OpenDirectoryDialog(const std::string& title,
                                       const std::string& defaultDirectory) const {
  shell::DialogOptions options;
  options.title = title;
  // A default folder that is gone is left out of the options, and the dialog still opens.
  if (!defaultDirectory.empty() && file::Exists(defaultDirectory)) {
    options.defaultDirectory = defaultDirectory;
  }
  options.resolvesAliases = true;
  options.showHiddenFiles = false;
  options.canCreateDirectories = false;
  return runDialog("OpenDirectoryDialog", options, &shell::Dialogs::OpenDirectoryDialog);
}

std::string Files::OpenSelectFileDialog(const std::string& title) const {
  shell::DialogOptions options;
  options.title = title;
  options.showHiddenFiles = true;
  options.resolvesAliases = true;
  return runDialog("OpenSelectFileDialog", options, &shell::Dialogs::OpenFileDialog);
}

std::string Files::OpenSelectFileBase64Dialog(const std::string& title) const {
  std::string path = OpenSelectFileDialog(title);
  // Stopping here keeps a cancelled dialog from being printed as a file that could not be opened.
  if (path.empty()) return "";
  return FileToBase64(path);
}

std::string Files::FileToBase64(const std::string& path) const {
  std::string error;
  file::ReadStep failed = file::ReadStep::None;
  std::string data = file::ReadAll(path, &error, kMaxPageFileBytes, &failed);
  // The step decides, not the text: an empty file also reads as "" yet is no failure. A FIFO
  // reports Open, a file one byte over the limit reports Read.
  if (failed != file::ReadStep::None) {
    std::cout << (failed == file::ReadStep::Open ? "Error opening file: " : "Error reading file: ")
              << error << std::endl;
    return "";
  }
  return base64::Encode(data);
}

// Only yields the chosen path; writing the content takes a separate call.
std::string Files::SaveFileDialog(const std::string& defaultFilename) const {
  shell::DialogOptions options;
  options.defaultFilename = defaultFilename;
  options.showHiddenFiles = false;
  return runDialog("SaveFileDialog", options, &shell::Dialogs::SaveFileDialog);
}

void Files::WriteString(const std::string& path, const std::string& text) const {
  writeData(path, text, "WriteString");
}

void Files::WriteBytes(const std::string& path, const bridge::Bytes& data) const {
  writeData(path, data.data, "WriteBytes");
}

// The quoted names are independent of the member pointers, so renaming a method here does not
// rename it for the pages. SetShell is not registered.
void Bind(bridge::Registry& registry, Files& files) {
  registry.Bind("utils", "Files", "IsFileExist", &Files::IsFileExist, files);
  registry.Bind("utils", "Files", "OpenDirectoryDialog", &Files::OpenDirectoryDialog, files);
  registry.Bind("utils", "Files", "OpenSelectFileDialog", &Files::OpenSelectFileDialog, files);
  registry.Bind("utils", "Files", "OpenSelectFileBase64Dialog", &Files::OpenSelectFileBase64Dialog,
                files);
  registry.Bind("utils", "Files", "FileToBase64", &Files::FileToBase64, files);
  registry.Bind("utils", "Files", "SaveFileDialog", &Files::SaveFileDialog, files);
  registry.Bind("utils", "Files", "WriteString", &Files::WriteString, files);
  registry.Bind("utils", "Files", "WriteBytes", &Files::WriteBytes, files);
}

}  // namespace quorvane::utils
