#pragma once
// Helpers shared by the logger tests: a working-directory switch, a writer that keeps
// lines, and line splitting.
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "log/log.h"
#include "log/output.h"
#include "support/temp_home.h"

namespace quorvane::log::testutil {

// Makes a folder the working directory for the length of a test.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~ScopedCwd() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

class CapturingWriter : public Writer {
 public:
  bool Write(std::string_view line) override {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
    return true;
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Sends the global logger's lines to a CapturingWriter for the length of a test.
class ScopedGlobalCapture {
 public:
  ScopedGlobalCapture() : old_(Global().Output()) { Global().SetOutput(writer_); }
  ~ScopedGlobalCapture() { Global().SetOutput(old_); }
  ScopedGlobalCapture(const ScopedGlobalCapture&) = delete;
  ScopedGlobalCapture& operator=(const ScopedGlobalCapture&) = delete;

  std::vector<std::string> Lines() const { return writer_->Lines(); }

 private:
  std::shared_ptr<Writer> old_;
  std::shared_ptr<CapturingWriter> writer_ = std::make_shared<CapturingWriter>();
};

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  return lines;
}

}  // namespace quorvane::log::testutil
