#include "app/services.h"

namespace quorvane::app {

void Services::CancelCalls() {
  gitStatistics.CancelListCounter();
  updater.Cancel();
  http.CancelAll();
  hash.CancelFile();
}

void Services::AttachShell(shell::Shell& shell) {
  files.SetShell(&shell, &shell);
  manager.SetDebugLog(&shell);
  trace::SetBuildType(shell.Env().buildType);
  // Queued only now that the build type is known (development builds send nothing); the
  // analytics client sends it in the background.
  trace::Profile();
}

void Services::DetachShell() {
  // The build type stays known: it does not change while the process runs.
  files.SetShell(nullptr, nullptr);
  manager.SetDebugLog(nullptr);
}

void BindServices(bridge::Registry& registry, Services& services) {
  Bind(registry, services.app);
  git_statistics::Bind(registry, services.gitStatistics);
  utils::Bind(registry, services.files);
  utils::Bind(registry, services.http);
  update::Bind(registry, services.updater);
  config::Bind(registry, services.manager);
  qrcode::Bind(registry, services.qrcode);
  trace::Bind(registry, services.trace);
  sym::Bind(registry, services.sym);
  hash::Bind(registry, services.hash);
  jwt::Bind(registry, services.jwt);
}

}  // namespace quorvane::app
