#include "utils/files.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

#include <iostream>

#include "shell/context.h"
#include "utils/file/file.h"

namespace quorvane::utils {
namespace {

void debugLog(const std::string& line) {
  if (shell::Shell* shell = shell::Context()) shell->LogDebug(line);
}

std::string runDialog(const char* name, const shell::DialogOptions& options,
                      shell::DialogResult (shell::Shell::*dialog)(const shell::DialogOptions&)) {
  shell::Shell* shell = shell::Context();
  if (!shell) {
    std::cout << name << " error: no window" << std::endl;
    return "";
  }
  shell::DialogResult result = (shell->*dialog)(options);
  if (!result.error.empty()) {
    std::cout << name << " error: " << result.error << std::endl;
    return "";
  }
  return result.path;
}

void writeData(const std::string& path, std::string_view data, const char* method) {
  std::string error = file::WriteAtomic(path, data, 0666);
  // The old file is only replaced once the new content is complete, so a failure
  // leaves it as it was; the log line names the step the way callers know it.
  if (!error.empty()) debugLog(std::string(method) + " Create File error:" + error);
}

}  // namespace

bool Files::IsFileExist(const std::string& path) const { return file::Exists(path); }

std::string Files::OpenDirectoryDialog(const std::string& title,
                                       const std::string& defaultDirectory) const {
  shell::DialogOptions options;
  options.title = title;
  if (!defaultDirectory.empty() && file::Exists(defaultDirectory)) {
    options.defaultDirectory = defaultDirectory;
  }
  options.resolvesAliases = true;
  options.showHiddenFiles = false;
  options.canCreateDirectories = false;
  return runDialog("OpenDirectoryDialog", options, &shell::Shell::OpenDirectoryDialog);
}

std::string Files::OpenSelectFileDialog(const std::string& title) const {
  shell::DialogOptions options;
  options.title = title;
  options.showHiddenFiles = true;
  options.resolvesAliases = true;
  return runDialog("OpenSelectFileDialog", options, &shell::Shell::OpenFileDialog);
}

std::string Files::OpenSelectFileBase64Dialog(const std::string& title) const {
  std::string path = OpenSelectFileDialog(title);
  if (path.empty()) return "";
  return FileToBase64(path);
}

std::string Files::FileToBase64(const std::string& path) const {
  std::string error;
  std::string data = file::ReadAll(path, &error);
  if (!error.empty()) {
    std::cout << "Error opening file: " << error << std::endl;
    return "";
  }
  std::string encoded;
  CryptoPP::StringSource source(
      data, true, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(encoded), false));
  return encoded;
}

std::string Files::SaveFileDialog(const std::string& defaultFilename) const {
  shell::DialogOptions options;
  options.defaultFilename = defaultFilename;
  options.showHiddenFiles = false;
  return runDialog("SaveFileDialog", options, &shell::Shell::SaveFileDialog);
}

void Files::WriteString(const std::string& path, const std::string& text) const {
  writeData(path, text, "WriteString");
}

void Files::WriteBytes(const std::string& path, const std::vector<std::uint8_t>& data) const {
  writeData(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
            "WriteBytes");
}

void Bind(bridge::Registry& registry, Files& files) {
  registry.Bind("utils", "Files", "IsFileExist",
                [&files](std::string path) { return files.IsFileExist(path); });
  registry.Bind("utils", "Files", "OpenDirectoryDialog",
                [&files](std::string title, std::string dir) {
                  return files.OpenDirectoryDialog(title, dir);
                });
  registry.Bind("utils", "Files", "OpenSelectFileDialog",
                [&files](std::string title) { return files.OpenSelectFileDialog(title); });
  registry.Bind("utils", "Files", "OpenSelectFileBase64Dialog", [&files](std::string title) {
    return files.OpenSelectFileBase64Dialog(title);
  });
  registry.Bind("utils", "Files", "FileToBase64",
                [&files](std::string path) { return files.FileToBase64(path); });
  registry.Bind("utils", "Files", "SaveFileDialog",
                [&files](std::string name) { return files.SaveFileDialog(name); });
  registry.Bind("utils", "Files", "WriteString", [&files](std::string path, std::string text) {
    files.WriteString(path, text);
  });
  // Decoded straight from the call's arguments: a picture of some megabytes arrives as an
  // array of millions of numbers, which is not copied on the way.
  registry.Add("utils", "Files", "WriteBytes", [&files](const bridge::Json& args) -> bridge::Json {
    if (!args.is_array() || args.size() != 2) throw bridge::ArgumentError("expected 2 argument(s)");
    if (!args[0].is_string()) throw bridge::ArgumentError("argument 1 has the wrong type");
    const bridge::Json& bytes = args[1];
    if (!bytes.is_array()) throw bridge::ArgumentError("argument 2 must be an array of bytes");
    std::vector<std::uint8_t> data;
    data.reserve(bytes.size());
    for (const auto& b : bytes) {
      if (!b.is_number_integer() && !b.is_number_unsigned()) {
        throw bridge::ArgumentError("argument 2 must hold numbers from 0 to 255");
      }
      auto v = b.get<std::int64_t>();
      if (v < 0 || v > 255) throw bridge::ArgumentError("argument 2 must hold numbers from 0 to 255");
      data.push_back(static_cast<std::uint8_t>(v));
    }
    files.WriteBytes(args[0].get_ref<const std::string&>(), data);
    return bridge::Json();
  });
}

}  // namespace quorvane::utils
