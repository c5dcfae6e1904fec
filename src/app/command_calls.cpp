#include "app/command_calls.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "bridge/registry.h"
#include "config/config.h"
#include "git_statistics/commits.h"
#include "git_statistics/statistics.h"
#include "hash/hash.h"
#include "jwt/jwt.h"
#include "qrcode/encode.h"
#include "qrcode/qrcode.h"
#include "sym/sym.h"
#include "utils/file/file.h"
#include "utils/files.h"
#include "utils/http/client.h"
#include "utils/runtimes/runtimes.h"

namespace quorvane::app {
namespace {

using bridge::Json;

// A rate answer or a page is small; a longer body is refused rather than held.
constexpr std::size_t kMaxFetchBytes = 8 * 1024 * 1024;

// The rate service's address from the settings file when there is one, else "". The
// file is only read: the settings folder is not created.
std::string currencyApi() {
  const auto home = utils::runtimes::HomeDir();
  if (!home) return "";
  std::string error;
  const std::string text =
      utils::file::ReadAll(*home + "/.quorvane/app.conf", &error, kMaxFetchBytes);
  if (!error.empty() || text.empty()) return "";
  auto [conf, parseError] = config::ParseFromJson(text);
  return parseError.empty() ? conf.currencyApi : "";
}

// The line count as the statistics table shows it: each author's CodeInfo with the
// number of commits ("commitCount", null where the list is null) in place of the list.
// The table and its CSV show how many commits an author has, never which, and the lists
// (every commit with its files, once per author it counts for) are most of the result.
Json lineTotals(git_statistics::GitStatistics& service, const git_statistics::Options& options) {
  Json out = Json::array();
  for (git_statistics::CodeInfo& info : service.LineCounts(options)) {
    Json count = info.Commits ? Json(info.Commits->size()) : Json(nullptr);
    info.Commits.reset();
    Json entry = git_statistics::ToJson(info);
    entry.erase("commits");
    entry["commitCount"] = std::move(count);
    out.push_back(std::move(entry));
  }
  return out;
}

// GET of a URL: {"status", "body", "error"}.
Json fetch(const std::string& url) {
  utils::http::Request request;
  request.url = url;
  std::string body;
  bool tooLong = false;
  request.onData = [&](std::string_view chunk) {
    if (body.size() + chunk.size() > kMaxFetchBytes) {
      tooLong = true;
      return false;
    }
    body.append(chunk);
    return true;
  };
  utils::http::Response response = utils::http::Perform(request);
  Json reply = Json::object();
  reply["status"] = response.status;
  reply["body"] = std::move(body);
  reply["error"] = tooLong ? "the answer is too long" : response.error;
  return reply;
}

struct CommandServices {
  CommandServices() : qrcode(files) {
    sym::Bind(registry, sym);
    git_statistics::Bind(registry, gitStatistics);
    utils::Bind(registry, files);
    hash::Bind(registry, hash);
    jwt::Bind(registry, jwt);
    // Standard input, read in chunks as a file is.
    registry.Bind("hash", "Hash", "Stdin", [](hash::HashOptions options) {
      return hash::HashDescriptor(0, options, {}, {});
    });
    registry.Bind("qrcode", "QRCode", "DecodeFile", [](std::string path) {
      qrcode::Decoded decoded = qrcode::DecodeFile(path);
      Json reply = Json::object();
      reply["text"] = std::move(decoded.text);
      reply["error"] = std::move(decoded.error);
      return reply;
    });
    registry.Bind("qrcode", "QRCode", "WritePng",
                  [](std::string text, std::string level, std::string path) {
                    return qrcode::WritePng(text, level, path);
                  });
    registry.Bind("utils", "Http", "Fetch", [](std::string url) { return fetch(url); });
    registry.Bind("config", "Settings", "CurrencyApi", [] { return currencyApi(); });
    registry.Bind("git_statistics", "GitStatistics", "StartLineCount",
                  [](git_statistics::Options options) { git_statistics::startCount(options); });
    registry.Bind(
        "git_statistics", "GitStatistics", "LineTotals",
        [this](git_statistics::Options options) { return lineTotals(gitStatistics, options); });
  }

  sym::Sym sym;
  git_statistics::GitStatistics gitStatistics;
  utils::Files files;
  qrcode::QRCode qrcode;
  hash::Hash hash;
  jwt::Jwt jwt;
  bridge::Registry registry;
};

// While a service runs, what it prints for the window's log goes to standard error:
// standard output carries only the command's result.
class StdoutToStderr {
 public:
  StdoutToStderr() : saved_(::dup(1)) {
    std::cout.flush();
    std::fflush(stdout);
    if (saved_ >= 0) ::dup2(2, 1);
  }
  ~StdoutToStderr() {
    std::cout.flush();
    std::fflush(stdout);
    if (saved_ >= 0) {
      ::dup2(saved_, 1);
      ::close(saved_);
    }
  }
  StdoutToStderr(const StdoutToStderr&) = delete;
  StdoutToStderr& operator=(const StdoutToStderr&) = delete;

 private:
  int saved_;
};

}  // namespace
}  // namespace quorvane::app

extern "C" bool quorvane_program_call(const std::string& method, quorvane::bridge::Json& args,
                                      quorvane::bridge::Json& result, std::string& error) {
  using namespace quorvane;
  static app::CommandServices services;
  const std::size_t first = method.find('.');
  const std::size_t second = first == std::string::npos ? first : method.find('.', first + 1);
  if (second == std::string::npos) {
    error = "unknown method " + method;
    return false;
  }
  app::StdoutToStderr redirect;
  bridge::Reply reply =
      services.registry.Call(method.substr(0, first), method.substr(first + 1, second - first - 1),
                             method.substr(second + 1), std::move(args));
  if (!reply.ok) {
    error = reply.error;
    return false;
  }
  result = std::move(reply.result);
  return true;
}
