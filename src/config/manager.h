#pragma once
// The configuration service that pages reach as config/Manager: read the settings,
// replace and save them, and publish the page list.
#include <atomic>
#include <functional>
#include <string>

#include "bridge/registry.h"
#include "config/model.h"
#include "shell/shell.h"

namespace quorvane::config {

class Manager {
 public:
  // Runs the launcher-script export for a published page list, reporting write failures
  // to the debug log when there is one; set by the entry.
  using Exporter = std::function<void(const std::string& pageList, const std::string& folder,
                                      shell::DebugLog* log)>;

  // A copy of the current settings.
  Conf Get() const;
  // The object becomes the current settings and is saved without its read-only
  // fields. Returns "" on success, else the error text of the failed write.
  std::string Update(const Conf& settings);
  // Writes the page list file, then starts the export when a script folder is set and
  // exists.
  void SetMenus(const std::string& pageList);

  void SetExporter(Exporter exporter) { exporter_ = std::move(exporter); }
  // The shell's debug log, handed over once the shell has started; until then (nullptr)
  // a failed page-list write goes unreported, as it does for the page.
  void SetDebugLog(shell::DebugLog* log) { log_.store(log, std::memory_order_release); }

 private:
  Exporter exporter_;
  std::atomic<shell::DebugLog*> log_{nullptr};
};

// The store: loads the compiled-in default merged with app.conf on first call and
// returns the one Manager; later calls return the same instance.
Manager& New(const std::string& defaultDocument);

void Bind(bridge::Registry& registry, Manager& manager);

}  // namespace quorvane::config
