#pragma once
// The configuration service that pages reach as config/Manager: read the settings,
// replace and save them, and publish the page list.
#include <functional>
#include <string>

#include "bridge/registry.h"
#include "config/model.h"

namespace quorvane::config {

class Manager {
 public:
  // Runs the launcher-script export for a published page list; set by the entry.
  using Exporter = std::function<void(const std::string& pageList, const std::string& folder)>;

  // A copy of the current settings.
  Conf Get() const;
  // The object becomes the current settings and is saved without its read-only
  // fields. Returns "" on success, else the error text of the failed write.
  std::string Update(const Conf& settings);
  // Writes the page list file, then starts the export when a script folder is set and
  // exists.
  void SetMenus(const std::string& pageList);

  void SetExporter(Exporter exporter) { exporter_ = std::move(exporter); }

 private:
  Exporter exporter_;
};

// The store: loads the compiled-in default merged with app.conf on first call and
// returns the one Manager; later calls return the same instance.
Manager& New(const std::string& defaultDocument);

void Bind(bridge::Registry& registry, Manager& manager);

}  // namespace quorvane::config
