#include "update/update.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <utility>

#include "app/app.h"
#include "config/config.h"
#include "update/address.h"
#include "update/signature.h"
#include "update/version.h"
#include "utils/md5/md5.h"
#include "utils/runtimes/runtimes.h"
#include "utils/tarzip/tarzip.h"

namespace quorvane::update {
namespace {

namespace fs = std::filesystem;

constexpr auto kProgressTick = std::chrono::milliseconds(200);
constexpr const char* kCannotReplace = "程序所在的文件夹不可写入，请通过系统的软件包管理器更新";

// What the update server may send and a package may unpack to. A manifest is a settings
// document of a few kilobytes; a package holds one executable of some megabytes. Beyond
// these a transfer or an unpacking is refused before it fills memory or the disk.
constexpr std::uint64_t kMaxManifestBytes = 1u << 20;
constexpr std::uint64_t kMaxPackageBytes = 256u << 20;
constexpr std::uint64_t kMaxUnpackedBytes = 512u << 20;
constexpr std::size_t kMaxPackageEntries = 64;

std::string errnoText(const std::string& op, const std::string& path, int error) {
  return op + " " + path + ": " + std::strerror(error);
}

// The permission bits of the file at path, with read and execute for the owner at least.
mode_t executableMode(const std::string& path) {
  struct stat st {};
  mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0755;
  return mode | S_IRUSR | S_IXUSR;
}

void syncFolder(const std::string& path) {
  const int fd = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Downloads url into the file at path (created or emptied), counting the bytes in
// `received`. A cancelled transfer ends early; its partial file is removed.
// The package is never longer than `expected` (its length in the manifest; 0 when the
// manifest does not say), nor than kMaxPackageBytes, and with a length in the manifest it
// must have exactly that length.
std::string download(const std::string& url, const std::string& path, std::uint64_t expected,
                     std::atomic<std::uint64_t>& received, const std::atomic<bool>& cancel,
                     const utils::http::Limits& limits, bool* cancelled) {
  if (expected > kMaxPackageBytes) {
    return "更新包过大：清单所写的 " + std::to_string(expected) + " 字节超过上限 " +
           std::to_string(kMaxPackageBytes) + " 字节";
  }
  std::string error;
  const int fd = utils::tarzip::createFile(path, &error);
  if (fd < 0) return error;
  utils::http::Request request;
  request.url = url;
  request.cancel = &cancel;
  request.limits = limits;
  // Every hop of a redirect chain, not only the first and the last address.
  request.allowAddress = IsAllowedAddress;
  request.maxBodyBytes = expected != 0 ? expected : kMaxPackageBytes;
  long status = 0;
  request.onResponse = [&status](long code, std::int64_t) {
    status = code;
    return code == 200;
  };
  std::string writeError;
  request.onData = [&](std::string_view chunk) {
    const char* data = chunk.data();
    std::size_t left = chunk.size();
    while (left > 0) {
      const ssize_t n = ::write(fd, data, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        writeError = errnoText("write", path, errno);
        return false;
      }
      data += n;
      left -= static_cast<std::size_t>(n);
    }
    received += chunk.size();
    return true;
  };
  const utils::http::Response response = utils::http::Perform(request);
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (response.cancelled) {
    std::cout << "canceled" << std::endl;
    *cancelled = true;
    ::unlink(path.c_str());
    return "canceled";
  }
  if (!writeError.empty() || !response.ok()) {
    // Nothing half-received is kept.
    ::unlink(path.c_str());
    if (!response.refusedAddress.empty()) return "拒绝不安全的下载地址:" + response.refusedAddress;
    if (response.tooLarge) {
      return "更新包大小与清单不符：超过 " + std::to_string(request.maxBodyBytes) + " 字节";
    }
    return writeError.empty() ? response.error : writeError;
  }
  if (status != 200) return "状态码：" + std::to_string(status);
  if (!IsAllowedAddress(response.effectiveUrl)) {
    ::unlink(path.c_str());
    return "拒绝不安全的下载地址:" + response.effectiveUrl;
  }
  if (expected != 0 && received != expected) {
    ::unlink(path.c_str());
    return "更新包大小与清单不符：收到 " + std::to_string(received.load()) + " 字节，应为 " +
           std::to_string(expected) + " 字节";
  }
  if (!synced) return errnoText("sync", path, errno);
  return "";
}

}  // namespace

std::string fetchText(const std::string& url, const utils::http::Limits& limits) {
  if (!IsAllowedAddress(url)) {
    std::cout << "http get error: refused address (https only) " << url << std::endl;
    return "";
  }
  utils::http::Request request;
  request.url = url;
  request.limits = limits;
  request.allowAddress = IsAllowedAddress;
  request.maxBodyBytes = kMaxManifestBytes;
  const utils::http::Response response = utils::http::Perform(request);
  if (!response.refusedAddress.empty()) {
    std::cout << "http get error: refused address (https only) " << response.refusedAddress
              << std::endl;
    return "";
  }
  if (!response.ok()) {
    std::cout << "http get error: " << response.error << std::endl;
    return "";
  }
  if (response.status != 200) {
    std::cout << "http get error: " << url << " " << response.status << std::endl;
    return "";
  }
  if (!IsAllowedAddress(response.effectiveUrl)) {
    std::cout << "http get error: refused address (https only) " << response.effectiveUrl
              << std::endl;
    return "";
  }
  return response.body;
}

bridge::Json ToJson(const CheckUpdateResult& result) {
  bridge::Json out = bridge::Json::object();
  out["hasUpdate"] = result.hasUpdate;
  out["version"] = result.version;
  out["conf"] = result.conf ? config::ToJson(*result.conf) : bridge::Json::object();
  out["canReplace"] = result.canReplace;
  return out;
}

void to_json(bridge::Json& j, const CheckUpdateResult& result) { j = ToJson(result); }
void to_json(bridge::Json& j, const DownloadProgress& progress) { j = ToJson(progress); }

bridge::Json ToJson(const DownloadProgress& p) {
  bridge::Json out = bridge::Json::object();
  out["total"] = p.total;
  out["current"] = p.current;
  out["percent"] = p.percent;
  out["errorMsg"] = p.errorMsg;
  out["finished"] = p.finished;
  out["canceled"] = p.canceled;
  return out;
}

CheckUpdateResult checkUpdate(const std::string& url, const std::string& version,
                              const std::string& platformKey, const utils::http::Limits& limits) {
  const std::string text = fetchText(url, limits);
  if (text.empty()) return {};
  // Parsed like a settings document (with its depth limit); a text that is not JSON
  // leaves the members unset, so it offers no package.
  auto [manifest, ignored] = config::ParseFromJson(text);
  (void)ignored;
  const config::Binary* entry = nullptr;
  if (manifest.update) {
    if (auto it = manifest.update->binaries.find(platformKey);
        it != manifest.update->binaries.end()) {
      entry = &it->second;
    }
  }
  if (!entry) {
    std::cout << "未找到对应的下载链接 " << platformKey << std::endl;
    return {};
  }
  if (!IsAllowedAddress(entry->url)) {
    // A package that could not be fetched safely is not offered.
    std::cout << "http get error: refused address (https only) " << entry->url << std::endl;
    return {};
  }
  CheckUpdateResult result;
  result.hasUpdate = compare(version, manifest.version);
  result.version = manifest.version;
  result.conf = std::move(manifest);
  return result;
}

std::string replaceExecutable(const std::string& source, const std::string& target) {
  const int fd = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errnoText("open", source, errno);
  struct stat st {};
  std::string error;
  if (::fstat(fd, &st) != 0) {
    error = errnoText("stat", source, errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = source + " is not a regular file";
  } else if (::fchmod(fd, executableMode(target)) != 0) {
    error = errnoText("chmod", source, errno);
  } else if (::fsync(fd) != 0) {
    error = errnoText("sync", source, errno);
  }
  ::close(fd);
  if (!error.empty()) return error;
  // The one step that changes E: atomic, so E is always the old or the new file.
  if (::rename(source.c_str(), target.c_str()) != 0) return errnoText("rename", source, errno);
  syncFolder(target);
  return "";
}

Updater::Updater(UpdaterOptions options) : options_(std::move(options)) {
  if (options_.executablePath.empty()) options_.executablePath = utils::runtimes::ExecutablePath();
  if (options_.platformKey.empty()) options_.platformKey = utils::runtimes::PlatformKey();
  if (options_.manifestUrl.empty()) options_.manifestUrl = config::UpdateBase() + "/app.json";
  if (options_.publicKey.empty()) options_.publicKey = BuildPublicKey();
  if (!options_.restart) options_.restart = app::RestartSelf;
}

Updater::~Updater() {
  std::shared_ptr<Job> job;
  std::thread worker;
  {
    std::lock_guard lock(mu_);
    job = job_;
    worker = std::move(worker_);
  }
  if (job) {
    job->cancel = true;
    std::lock_guard lock(job->mu);
    job->scopeCancelled = true;
    job->cv.notify_all();
  }
  if (worker.joinable()) worker.join();
}

CheckUpdateResult Updater::CheckUpdate() {
  // The manifest always comes from the update server's base address; the settings
  // cannot move it.
  CheckUpdateResult result = checkUpdate(options_.manifestUrl, config::Current().version,
                                         options_.platformKey, options_.limits);
  result.canReplace = canReplace();
  return result;
}

bool Updater::canReplace() const {
  const std::string& exe = options_.executablePath;
  if (exe.empty()) return false;
  return ::access(fs::path(exe).parent_path().c_str(), W_OK | X_OK) == 0;
}

bool Updater::isDownloaded(const std::string& md5) const {
  const std::string staged = options_.executablePath + ".tmp";
  struct stat st {};
  if (::lstat(staged.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return !md5.empty() && utils::md5::Md5(staged) == md5;
}

void Updater::Update(const config::Update& update) {
  auto job = std::make_shared<Job>();
  std::shared_ptr<Job> previous;
  std::thread previousWorker;
  {
    std::lock_guard lock(mu_);
    previous = std::exchange(job_, job);
    previousWorker = std::move(worker_);
  }
  // Two downloads would share the package and staging paths: the earlier one ends first.
  if (previousWorker.joinable()) {
    previous->cancel = true;
    previousWorker.join();
  }

  auto it = update.binaries.find(options_.platformKey);
  if (it == update.binaries.end()) {
    std::cout << "未找到对应的下载链接" << std::endl;
    std::lock_guard lock(job->mu);
    job->progress.errorMsg = "未发现与系统适配的更新包";
    job->progress.finished = true;
    return;
  }
  const config::Binary entry = it->second;
  if (!canReplace()) {
    // Nothing is downloaded that could not be put in place.
    std::lock_guard lock(job->mu);
    job->progress.total = SizeText(entry.byteLength);
    job->progress.errorMsg = kCannotReplace;
    job->progress.finished = true;
    return;
  }
  const std::string total = SizeText(entry.byteLength);
  const bool staged = isDownloaded(entry.md5);  // reads the file: outside the lock
  std::unique_lock lock(job->mu);
  job->progress.total = total;
  if (staged) {
    job->progress.finished = true;
    job->progress.percent = 1;
    job->progress.current = total;
    return;
  }
  lock.unlock();
  {
    std::lock_guard guard(mu_);
    worker_ = std::thread([this, job, entry] { transfer(job, entry); });
  }
  lock.lock();
  // The progress task, run on the caller's task, which waits anyway.
  for (;;) {
    const std::uint64_t received = job->received;
    job->progress.current = SizeText(received);
    if (entry.byteLength != 0) {
      job->progress.percent = static_cast<float>(received) / static_cast<float>(entry.byteLength);
    }
    if (job->progress.finished || job->scopeCancelled) break;
    job->cv.wait_for(lock, kProgressTick,
                     [&] { return job->progress.finished || job->scopeCancelled; });
  }
  job->scopeCancelled = true;
  const bool finished = job->progress.finished;
  lock.unlock();
  // A finished transfer's worker is only returning: it is joined here, so that no thread
  // of a download outlives the call that waited for it (a restart that follows ends the
  // process at once).
  if (finished) {
    std::thread done;
    {
      std::lock_guard guard(mu_);
      if (job_ == job) done = std::move(worker_);
    }
    if (done.joinable()) done.join();
  }
}

void Updater::transfer(const std::shared_ptr<Job>& job, const config::Binary& entry) {
  const std::string error = stage(entry, job->cancel, job->received);
  std::lock_guard lock(job->mu);
  const std::uint64_t received = job->received;
  job->progress.current = SizeText(received);
  if (entry.byteLength != 0) {
    job->progress.percent = static_cast<float>(received) / static_cast<float>(entry.byteLength);
  }
  job->progress.errorMsg = error;
  job->progress.finished = true;
  job->cv.notify_all();
}

std::string Updater::stage(const config::Binary& entry, const std::atomic<bool>& cancel,
                           std::atomic<std::uint64_t>& received) {
  const std::string& exe = options_.executablePath;
  if (exe.empty()) return "cannot find the running executable";
  if (!IsAllowedAddress(entry.url)) return "拒绝不安全的下载地址:" + entry.url;

  const std::string package = exe + ".tar.gz";
  bool cancelled = false;
  if (std::string error = download(entry.url, package, entry.byteLength, received, cancel,
                                   options_.limits, &cancelled);
      !error.empty()) {
    return error;
  }
  if (!options_.publicKey.empty()) {
    if (std::string error = VerifyFileSignature(package, entry.signature, options_.publicKey);
        !error.empty()) {
      ::unlink(package.c_str());
      return error;
    }
  }

  // A private unpack folder: a folder of the user's beside the executable is never
  // touched, and nothing left from an earlier attempt can be mistaken for the new file.
  std::string folder = fs::path(exe).parent_path().string() + "/.quorvane-update-XXXXXX";
  if (!::mkdtemp(folder.data())) {
    const int err = errno;
    ::unlink(package.c_str());
    return errnoText("mkdir", folder, err);
  }
  auto cleanUp = [&] {
    std::error_code ec;
    fs::remove_all(folder, ec);
    ::unlink(package.c_str());
  };
  // Every entry inside the unpack folder (a name without the leading "/" would land
  // beside it, next to the executable), and no more than a package holds.
  utils::tarzip::Limits limits;
  limits.maxBytes = kMaxUnpackedBytes;
  limits.maxEntries = kMaxPackageEntries;
  limits.namesUnderPrefix = true;
  if (std::string error = utils::tarzip::DeCompress(package, folder, limits); !error.empty()) {
    cleanUp();
    return "更新包无效：" + error;
  }
  const std::string unpacked = folder + "/quorvane";
  struct stat st {};
  if (::lstat(unpacked.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    cleanUp();
    return "更新包无效：没有新程序的条目 \"/quorvane\"";
  }
  if (utils::md5::Md5(unpacked) != entry.md5) {
    cleanUp();
    return "下载的更新已损坏（校验和不符）";
  }
  const std::string staged = exe + ".tmp";
  std::string error;
  if (::chmod(unpacked.c_str(), executableMode(exe)) != 0) {
    error = errnoText("chmod", unpacked, errno);
  } else if (::rename(unpacked.c_str(), staged.c_str()) != 0) {
    error = errnoText("rename", unpacked, errno);
  }
  cleanUp();
  if (error.empty()) syncFolder(staged);
  return error;
}

DownloadProgress Updater::QueryProgress() {
  std::shared_ptr<Job> job;
  {
    std::lock_guard lock(mu_);
    job = job_;
  }
  if (!job) return DownloadProgress{"0", "0", 0, "", false, false};
  std::lock_guard lock(job->mu);
  return job->progress;
}

void Updater::Cancel() {
  std::shared_ptr<Job> job;
  {
    std::lock_guard lock(mu_);
    job = job_;
  }
  if (!job) return;
  job->cancel = true;
  std::lock_guard lock(job->mu);
  job->scopeCancelled = true;
  job->progress.canceled = true;
  job->cv.notify_all();
}

std::string Updater::ReplaceAndRestart() {
  const std::string& exe = options_.executablePath;
  const std::string staged = exe + ".tmp";
  const int fd = ::open(staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const std::string error = errnoText("open", staged, errno);
    std::cout << error << std::endl;
    return error;
  }
  ::close(fd);
  if (std::string error = replaceExecutable(staged, exe); !error.empty()) {
    std::cout << "文件更新失败 " << error << std::endl;
    return error;
  }
  std::string error = options_.restart();
  std::cout << "重启失败 " << error << std::endl;
  return error;
}

void Bind(bridge::Registry& registry, Updater& service) {
  registry.Bind("update", "Updater", "CheckUpdate", &Updater::CheckUpdate, service);
  registry.Bind("update", "Updater", "Update", &Updater::Update, service);
  registry.Bind("update", "Updater", "QueryProgress", &Updater::QueryProgress, service);
  registry.Bind("update", "Updater", "Cancel", &Updater::Cancel, service);
  registry.Bind("update", "Updater", "ReplaceAndRestart", &Updater::ReplaceAndRestart, service);
}

}  // namespace quorvane::update
