#pragma once
// Where log lines go: the Writer interface and the size-rotated log file.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace quorvane::log {

// Receives whole log lines. Write is called with one complete line (newline included)
// at a time and must be safe to call from several threads.
class Writer {
 public:
  virtual ~Writer() = default;
  // Returns false when the line could not be written.
  virtual bool Write(std::string_view line) = 0;
};

// Where the log file lives and when it is rotated. The defaults are the product's;
// tests shrink the size or point the folder elsewhere.
struct FileWriterOptions {
  // Relative folders are taken from the working directory when the file is opened.
  std::filesystem::path dir = "./log";
  std::string stem = "quorvane";
  // A line that would bring the file to this size or beyond goes to a fresh file.
  std::uint64_t max_size = 100ULL * 1024 * 1024;
  // Rotated files kept beside the current one; older ones are deleted.
  int max_backups = 3;
  // Rotated files older than this (by the time in their name) are deleted.
  std::chrono::hours max_age = std::chrono::hours(15 * 24);
};

// Appends lines to <dir>/<stem>.log, creating the folder and the file when missing.
// When the file's size plus the next line reaches the maximum size, the file is first
// moved to <stem>-<UTC time of rotation>.log (quorvane-2023-08-01T10-00-00.000.log), a
// fresh file is started, and rotated files beyond max_backups or older than max_age are
// deleted. Rotated files are not compressed. Files of other names in the folder are
// never touched.
//
// The file is opened for each line and closed after it: several processes of the program
// (the launcher modes start one per request) may share the working folder, and each must
// see the file as it is now, not one that another process has already rotated away.
// Every line is on disk when Write returns. Write is thread-safe; lines never interleave.
class LoggersFileWriter : public Writer {
 public:
  explicit LoggersFileWriter(FileWriterOptions options = {});
  LoggersFileWriter(const LoggersFileWriter&) = delete;
  LoggersFileWriter& operator=(const LoggersFileWriter&) = delete;

  bool Write(std::string_view line) override;

  // <dir>/<stem>.log.
  std::filesystem::path FileName() const;
  const FileWriterOptions& Options() const { return options_; }

 private:
  int Open();
  void Rotate();
  void Prune(std::chrono::system_clock::time_point now) const;
  void ReportFailure(const std::string& what, int error);

  const FileWriterOptions options_;
  std::mutex mutex_;  // one line (and its rotation) at a time
  bool reported_failure_ = false;
  std::chrono::system_clock::time_point last_rotation_{};
};

// The name a file rotated at the given time gets: <stem>-2023-08-01T10-00-00.000.log (UTC).
std::string RotatedName(std::string_view stem, std::chrono::system_clock::time_point when);

// The file writer every logger made by New shares, so that all of them append to the
// same ./log/quorvane.log and rotate it together.
std::shared_ptr<LoggersFileWriter> DefaultFileWriter();

}  // namespace quorvane::log
