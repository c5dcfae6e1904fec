// The entry: brings the parts up in order and runs the window until the user quits.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/program.h"
#include "app/quit_signals.h"
#include "app/services.h"
#include "assets/page_platform.h"
#include "assets/page_policy.h"
#include "assets/page_settings.h"
#include "bridge/endpoint.h"
#include "bridge/registry.h"
#include "cmd/cmd.h"
#include "config/config.h"
#include "config/manager.h"
#include "log/log.h"
#include "raycast/raycast.h"
#include "server/server.h"
#include "shell/browser_shell.h"
#include "shell/gtk_loader.h"
#include "shell/web_engine.h"
#include "trace/trace.h"
#include "utils/notify_port.h"
#include "utils/runtimes/runtimes.h"

using namespace quorvane;

namespace {

// The GTK window where a display exists; otherwise (or when asked) the pages are
// served to a browser on the loopback interface.
// `pageAssets` serves the user's own page (the window's, or the browser page that holds the
// run's token); `publicAssets` serves other requests to the browser shell.
std::unique_ptr<shell::Shell> makeShell(const shell::AssetLookup& publicAssets,
                                        const shell::AssetLookup& pageAssets) {
  const char* kind = std::getenv("QUORVANE_SHELL");
  const bool wantBrowser = kind && std::string(kind) == "browser";
  const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!wantBrowser && hasDisplay) {
    std::string error;
    if (auto window = shell::LoadGtkShell(pageAssets, shell::BuildEnvironment(), &error)) {
      log::Info("window shell: GTK");
      return window;
    }
    log::Warnf("cannot open the window ({}); serving the pages to a browser instead", error);
  }
  log::Info("window shell: browser");
  const char* listen = std::getenv("QUORVANE_LISTEN");
  return shell::NewBrowserShell(publicAssets, pageAssets, shell::BuildEnvironment(),
                                listen && *listen ? listen : "127.0.0.1:0");
}

}  // namespace

extern "C" int quorvane_program_main(int argc, char** argv, const app::Bundle* bundle) {
  utils::runtimes::ReturnLargeBlocksToSystem();
  shell::TuneWebEngine();
  if (!config::Initialise()) {
    std::cerr << "cannot determine home directory" << std::endl;
    return 1;
  }

  // 1. Launcher modes; the headless flag ends the process here.
  if (cmd::Handle(argc, argv)) return 0;

  // 2. Settings: the compiled-in default merged with the user's file.
  config::Manager& manager = config::New(config::DefaultDocument());
  config::Conf settings = config::Current();
  if (!settings.appearance) config::InitRuntimeCfg(settings);
  log::Infof("quorvane {} starting on {}", settings.version, utils::runtimes::PlatformKey());

  // 3. Failures that escape the main flow are reported and the program ends normally.
  try {
    // 4. Frameless unless on macOS with the native title-bar style.
    const bool frameless = app::Frameless(settings, utils::runtimes::Platform());

    // 5. Services.
    app::Services services(manager);
    services.trace = trace::New();

    // 6. Application menu (none outside macOS), shown by the shell with the window.
    std::vector<shell::MenuItem> menu = app::BuildMenus(utils::runtimes::Platform());

    // 7. Bound services, in registration order.
    bridge::Registry registry;
    app::BindServices(registry, services);
    manager.SetExporter(raycast::ExportScripts);

    // 8. The local notify server, before the window exists. It delivers pages once the
    // shell has started, and is stopped before the shell goes away.
    server::Background notify(utils::NotifyPort(), [](int port) {
      // Another instance holds the port: launchers reach that one, this one runs on.
      log::Warnf("notify server: port {} is taken; not serving page requests", port);
    });

    // 9. The window.
    // The page may reach the exchange-rate service the settings name, its document names
    // the platform and the language (for style sheets) and carries the current settings, so
    // the pages start without asking for them.
    static const shell::AssetLookup publicAssets = assets::WithPlatform(
        assets::WithConnectSource(bundle->find, settings.currencyApi), utils::runtimes::Platform());
    static const shell::AssetLookup pageAssets = assets::WithSettings(publicAssets, [&manager] {
      const config::Conf current = manager.Get();
      return assets::ServedSettings{
          config::Json(current).dump(-1, ' ', false, config::Json::error_handler_t::replace),
          current.locale};
    });
    std::unique_ptr<shell::Shell> shell = makeShell(publicAssets, pageAssets);
    shell::BindRuntime(registry, *shell);
    // Every page call runs through the endpoint. Long work that a quit must not wait for
    // (a line count, a download) is cancelled through its service; the endpoint then
    // awaits every call still running before the services they use are destroyed.
    bridge::Endpoint endpoint(registry);
    std::function<void()> cancelInFlight = [&services] { services.CancelCalls(); };
    app::QuitOnSignals(*shell, cancelInFlight);
    services.app.SetShell(shell.get());
    services.app.OnQuit([] { app::EndProcessWithin(); });
    shell::Hooks hooks;
    hooks.startUp = [&services, &notify](shell::Shell& s) {
      services.AttachShell(s);
      notify.server().SetEmitter(&s);
    };
    // The hook runs on a bridge worker (the page's document-ready call), which the
    // shutdown awaits; delivering the page only posts an event. The page has started by
    // then, so the bundle's pages that served it can go (lazily loaded pages map theirs
    // again when asked for).
    hooks.onDomReady = [bundle](shell::Shell& s) {
      server::Notify(&s, cmd::RequestedPage());
      bundle->releaseResidentPages();
    };
    hooks.onShutdown = [&cancelInFlight](shell::Shell&) {
      cancelInFlight();
      // Give the quit event a short while (trace::QuitBudget) to leave before the process ends.
      trace::Event("退出应用");
      trace::Close(trace::QuitBudget());
    };
    hooks.onMenuAction = [version = settings.version](shell::Shell& s, const std::string& action) {
      app::RunMenuAction(action, s, version);
    };
    shell::WindowOptions options = app::MainWindowOptions(frameless);
    options.menu = std::move(menu);
    options.background = app::WindowBackground(settings);
    std::string error = shell->Run(options, hooks, endpoint);
    // However the run ended, the rest of the way out is bounded: awaiting the calls in
    // flight may take long, or never end (a call stuck in the system).
    app::EndProcessWithin();
    app::ReleaseQuitSignals();
    endpoint.Close(cancelInFlight);
    // Nothing reaches the shell any more: the notify server finishes its requests and
    // stops, and the services let go of the shell.
    notify.Stop();
    services.DetachShell();
    // 10.
    if (!error.empty()) {
      // A window or page server that could not run is a failed start.
      std::cerr << "Error: " << error << std::endl;
      log::Errorf("the window could not run: {}", error);
      return 1;
    }
    log::Info("quit");
  } catch (...) {
    log::Errorf("crash: {}", trace::FailureText(std::current_exception()));
    trace::CrashReport(std::current_exception());
  }
  // 11.
  return 0;
}
