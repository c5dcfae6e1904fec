// The runtime operations that page scripts reach through the bridge: window control,
// clipboard, system browser, environment and the shell's debug log.
#include "shell/shell.h"
#include "utils/runtimes/runtimes.h"

#ifndef QUORVANE_BUILD_TYPE
#define QUORVANE_BUILD_TYPE "production"
#endif

namespace quorvane::shell {

Environment BuildEnvironment() {
  return Environment{QUORVANE_BUILD_TYPE, utils::runtimes::Platform(), utils::runtimes::Arch()};
}

void BindRuntime(bridge::Registry& registry, Shell& shell) {
  registry.Bind("runtime", "Window", "SetAlwaysOnTop", [&shell](bool onTop) { shell.SetAlwaysOnTop(onTop); });
  registry.Bind("runtime", "Window", "Minimise", [&shell]() { shell.Minimise(); });
  registry.Bind("runtime", "Window", "ToggleMaximise", [&shell]() { shell.ToggleMaximise(); });
  registry.Bind("runtime", "Window", "Show", [&shell]() { shell.Show(); });
  registry.Bind("runtime", "Window", "StartDrag", [&shell]() { shell.StartDrag(); });
  registry.Bind("runtime", "Browser", "OpenURL", [&shell](std::string url) { shell.OpenUrl(url); });
  registry.Bind("runtime", "Clipboard", "GetText", [&shell]() { return shell.ClipboardGetText(); });
  registry.Bind("runtime", "Clipboard", "SetText",
                [&shell](std::string text) { return shell.ClipboardSetText(text); });
  registry.Bind("runtime", "Environment", "Get", [&shell]() {
    Environment env = shell.Env();
    return bridge::Json{{"buildType", env.buildType}, {"platform", env.platform}, {"arch", env.arch}};
  });
  registry.Bind("runtime", "Log", "Debug", [&shell](std::string line) { shell.LogDebug(line); });
  // The bound names, so that the pages' wrappers can be checked against the back end.
  registry.Bind("runtime", "Bridge", "Names", [&registry]() { return registry.Names(); });
}

}  // namespace quorvane::shell
