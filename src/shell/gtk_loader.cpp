/*
 * Opens the window module embedded in the executable, finds its factory by name and returns the
 * shell it makes.
 */
#include "shell/gtk_loader.h"

#include <dlfcn.h>

#include "utils/module/embedded.h"

extern "C" {
extern const char qv_gtk_module[];
extern const char qv_gtk_module_end[];
}

namespace quorvane::shell {

std::unique_ptr<Shell> LoadGtkShell(const AssetLookup& assets, const Environment& env,
                                    std::string* error) {
  // The module stays loaded for the life of the process.
  void* handle =
      utils::module::OpenEmbedded("quorvane-gtk", qv_gtk_module, qv_gtk_module_end, error);
  if (!handle) return nullptr;
  using Factory = Shell* (*)(const AssetLookup*, const Environment*);
  // The name and signature must match the extern "C" function in module.cpp; dlsym checks no
  // types.
  auto factory = reinterpret_cast<Factory>(::dlsym(handle, "quorvane_new_gtk_shell"));
  if (!factory) {
    *error = "the window module has no entry point";
    return nullptr;
  }
  // The factory releases its own unique_ptr, so ownership passes here; it copies both arguments,
  // which need only outlive the call.
  return std::unique_ptr<Shell>(factory(&assets, &env));
}

}  // namespace quorvane::shell
