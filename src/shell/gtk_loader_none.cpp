// The window loader of a build without the GTK shell (QUORVANE_WITH_GTK=OFF).
#include "shell/gtk_loader.h"

namespace quorvane::shell {

std::unique_ptr<Shell> LoadGtkShell(const AssetLookup&, const Environment&, std::string* error) {
  if (error) *error = "this build has no window shell";
  return nullptr;
}

}  // namespace quorvane::shell
