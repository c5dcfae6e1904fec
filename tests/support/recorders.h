#pragma once
// Stand-ins for the roles of the shell that services are handed: they record what a
// service asks of them, so that its tests need no shell at all.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "shell/shell.h"

namespace quorvane::testing {

class RecordingEmitter : public shell::Emitter {
 public:
  void Emit(const std::string& name, const bridge::Json& args) override {
    std::lock_guard lock(mu_);
    events_.emplace_back(name, args);
  }
  std::vector<std::pair<std::string, bridge::Json>> Events() {
    std::lock_guard lock(mu_);
    return events_;
  }

 private:
  std::mutex mu_;
  std::vector<std::pair<std::string, bridge::Json>> events_;
};

class RecordingLog : public shell::DebugLog {
 public:
  void LogDebug(const std::string& line) override {
    std::lock_guard lock(mu_);
    lines_.push_back(line);
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mu_);
    return lines_;
  }

 private:
  std::mutex mu_;
  std::vector<std::string> lines_;
};

}  // namespace quorvane::testing
