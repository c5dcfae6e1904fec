#pragma once
// Repositories for the git statistics tests, written with git fast-import so that
// authors, e-mails and both dates of every commit are exactly as a test wants them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/temp_home.h"

namespace quorvane::testing {

// Runs a shell command line (test set-up only) and returns its standard output.
inline std::string Sh(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// File changes of one commit, in fast-import's command form.
inline std::string Put(const std::string& path, const std::string& content) {
  return "M 644 inline " + path + "\ndata " + std::to_string(content.size()) + "\n" + content +
         "\n";
}
inline std::string Move(const std::string& from, const std::string& to) {
  return "R " + from + " " + to + "\n";
}
inline std::string Lines(int n, const std::string& word = "line") {
  std::string s;
  for (int i = 0; i < n; ++i) s += word + std::to_string(i) + "\n";
  return s;
}

class FastImport {
 public:
  // One commit on `ref` (after the previous commit on that ref). `author` is the
  // identity as written into the header ("Name <email>"); times are seconds since 1970.
  int Commit(const std::string& ref, const std::string& author, long authorTime, long committerTime,
             const std::string& message, const std::string& changes, int mergeMark = 0) {
    const int mark = ++marks_;
    text_ += "commit " + ref + "\nmark :" + std::to_string(mark) + "\n";
    text_ += "author " + author + " " + std::to_string(authorTime) + " +0000\n";
    text_ +=
        "committer Committer <committer@example.com> " + std::to_string(committerTime) + " +0000\n";
    text_ += "data " + std::to_string(message.size()) + "\n" + message + "\n";
    if (auto it = last_.find(ref); it != last_.end())
      text_ += "from :" + std::to_string(it->second) + "\n";
    if (mergeMark) text_ += "merge :" + std::to_string(mergeMark) + "\n";
    text_ += changes + "\n";
    last_[ref] = mark;
    return mark;
  }
  // Starts `ref` at an existing commit.
  void Reset(const std::string& ref, int mark) {
    text_ += "reset " + ref + "\nfrom :" + std::to_string(mark) + "\n\n";
    last_[ref] = mark;
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  int marks_ = 0;
  std::map<std::string, int> last_;
};

// A repository in a fresh folder (a name with a blank and non-ASCII letters).
class Repo {
 public:
  explicit Repo(const std::string& name = "my repo 仓库") : path_(dir_ / name) {
    std::filesystem::create_directories(path_);
    Git("init -q -b main");
  }
  void Import(const FastImport& fi) {
    WriteFile(dir_ / "stream", fi.Text());
    Git("fast-import --quiet < " + Quote(dir_ / "stream"));
  }
  std::string Git(const std::string& args) const {
    return Sh("cd " + Quote(path_) + " && git " + args + " 2>&1");
  }
  const std::string& path() const { return path_; }
  std::string temp(const std::string& name) const { return dir_ / name; }

 private:
  TempDir dir_;
  std::string path_;
};

}  // namespace quorvane::testing
