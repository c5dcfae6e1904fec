#pragma once
// The program's bound services and the one place that binds them. The entry owns a
// Services for the whole run; the contract test binds the same set to describe it.
//
// To add a bound method: declare and define it on its service, then add one Bind line
// in that package's Bind function (e.g. sym::Bind) and regenerate the page-side
// contract (see docs/bridge.md). A new service becomes a member here and one line in
// BindServices.
#include "app/app.h"
#include "bridge/registry.h"
#include "config/manager.h"
#include "git_statistics/statistics.h"
#include "hash/hash.h"
#include "jwt/jwt.h"
#include "qrcode/qrcode.h"
#include "shell/shell.h"
#include "sym/sym.h"
#include "trace/trace.h"
#include "update/update.h"
#include "utils/files.h"
#include "utils/http.h"

namespace quorvane::app {

struct Services {
  explicit Services(config::Manager& manager) : manager(manager), qrcode(files) {}

  // Asks long work in flight to end through each service's own cancellation (a line
  // count, an update download or a fetch in progress), so that quitting does not wait
  // for it.
  void CancelCalls();

  // Hands the running shell to the services that reach it: dialogs and the debug log
  // to Files, the debug log to Manager, the build type to analytics. Called by the
  // start-up hook; DetachShell takes the shell back once it has stopped running.
  void AttachShell(shell::Shell& shell);
  void DetachShell();

  App app;
  git_statistics::GitStatistics gitStatistics;
  utils::Files files;
  utils::Http http;
  update::Updater updater;
  config::Manager& manager;
  qrcode::QRCode qrcode;
  trace::Trace trace;
  sym::Sym sym;
  hash::Hash hash;
  jwt::Jwt jwt;
};

// Binds every service, in the order the pages see them: App, GitStatistics, Files, Http,
// Updater, Manager, QRCode, Trace, Sym, Hash, Jwt.
void BindServices(bridge::Registry& registry, Services& services);

}  // namespace quorvane::app
