#pragma once
// Self-update: the check against the update server's manifest, the download of this
// platform's package with progress and cancellation, its verification, and replacing
// the running executable before restarting into it.
//
// Files beside the running executable E (folder D): E + ".tar.gz" (the package while it
// downloads), a private unpack folder in D (removed after use), E + ".tmp" (the verified
// new executable waiting to replace E). Only verified content is ever staged at
// E + ".tmp", and E itself is only ever replaced by renaming over it, so an interruption
// at any point leaves a complete old or new executable at E.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/json.h"
#include "bridge/registry.h"
#include "config/model.h"
#include "utils/http/client.h"

namespace quorvane::update {

struct CheckUpdateResult {
  bool hasUpdate = false;
  std::string version;
  std::optional<config::Conf> conf;  // absent when the check failed
  // Whether this program can replace its own executable (its folder is writable). A copy
  // installed by the system's package manager cannot: it is updated through that, and
  // the page tells so instead of offering the download.
  bool canReplace = true;
};
bridge::Json ToJson(const CheckUpdateResult& result);
void to_json(bridge::Json& j, const CheckUpdateResult& result);

struct DownloadProgress {
  std::string total;
  std::string current;
  float percent = 0;
  std::string errorMsg;
  bool finished = false;
  bool canceled = false;
};
bridge::Json ToJson(const DownloadProgress& progress);
void to_json(bridge::Json& j, const DownloadProgress& progress);

struct UpdaterOptions {
  std::string executablePath;  // E; "" means the running executable
  std::string platformKey;     // "" means this build's ("linux_amd64")
  std::string manifestUrl;     // "" means the update server's base address + "/app.json"
  std::string publicKey;       // hex Ed25519 key; "" means the build's (none by default)
  // Starts the executable again and ends this process; returns an error text otherwise.
  std::function<std::string()> restart;
  utils::http::Limits limits;  // connect timeout and stall limit of every transfer
};

// Result of a fetch of a text: the body of a 200 answer, "" on any failure.
std::string fetchText(const std::string& url, const utils::http::Limits& limits);

// Gives the check result for a manifest address and a running version.
CheckUpdateResult checkUpdate(const std::string& url, const std::string& version,
                              const std::string& platformKey, const utils::http::Limits& limits);

// Puts the file at `source` in place of `target` by renaming it over it, with the
// target's permission bits (executable bits at least for the owner). Returns an error text.
std::string replaceExecutable(const std::string& source, const std::string& target);

// The bound service pages reach as update/Updater.
class Updater {
 public:
  explicit Updater(UpdaterOptions options = {});
  // Cancels a download in progress and waits for it to end.
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  CheckUpdateResult CheckUpdate();
  // Returns when there is nothing to download, or once the download has ended or was
  // cancelled.
  void Update(const config::Update& update);
  DownloadProgress QueryProgress();
  void Cancel();
  // "" never comes back on success: the process ends in the restart.
  std::string ReplaceAndRestart();

  // Whether E + ".tmp" exists with the expected MD5 (upper-case hex).
  bool isDownloaded(const std::string& md5) const;
  // Whether E's folder is writable, so that E can be replaced by renaming over it.
  bool canReplace() const;

 private:
  // One download: its progress record and its cancellation scope.
  struct Job {
    std::mutex mu;
    std::condition_variable cv;
    DownloadProgress progress;
    bool scopeCancelled = false;
    std::atomic<bool> cancel{false};
    std::atomic<std::uint64_t> received{0};
  };

  void transfer(const std::shared_ptr<Job>& job, const config::Binary& entry);
  std::string stage(const config::Binary& entry, const std::atomic<bool>& cancel,
                    std::atomic<std::uint64_t>& received);

  UpdaterOptions options_;
  std::mutex mu_;
  std::shared_ptr<Job> job_;
  std::thread worker_;
};

void Bind(bridge::Registry& registry, Updater& service);

}  // namespace quorvane::update

QUORVANE_BRIDGE_RECORD(quorvane::update::CheckUpdateResult, "update.CheckUpdateResult");
QUORVANE_BRIDGE_RECORD(quorvane::update::DownloadProgress, "update.DownloadProgress");
