#pragma once
// The Files bound service: native dialogs, existence checks, reading a file as base64
// and writing text or bytes for the pages. Stateless; empty text stands for cancelled
// or failed, and nothing is ever raised to the page.
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/registry.h"

namespace quorvane::utils {

class Files {
 public:
  bool IsFileExist(const std::string& path) const;
  std::string OpenDirectoryDialog(const std::string& title, const std::string& defaultDirectory) const;
  std::string OpenSelectFileDialog(const std::string& title) const;
  std::string OpenSelectFileBase64Dialog(const std::string& title) const;
  std::string FileToBase64(const std::string& path) const;
  std::string SaveFileDialog(const std::string& defaultFilename) const;
  void WriteString(const std::string& path, const std::string& text) const;
  void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& data) const;
};

void Bind(bridge::Registry& registry, Files& files);

}  // namespace quorvane::utils
