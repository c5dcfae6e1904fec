#pragma once
// The pages and the bridge served over HTTP on the loopback interface, for machines
// without a display and for page tests. Calls need the per-run token; every request
// must name the loopback address in its Host header. Native dialogs are asked of the
// page, which answers with a path typed by the user.
#include <functional>
#include <memory>
#include <string>

#include "shell/assets.h"
#include "shell/shell.h"

namespace quorvane::shell {

// Receives the line "serving http://127.0.0.1:PORT/?token=TOKEN" once the shell listens.
using Announce = std::function<void(const std::string& line)>;

// `assets` answers every request that passes the Host check; `ownerAssets` answers the
// requests that carry the run's token in their query or header, which the user's own page
// does, and may hold what other local programs should not read (the page document with the
// settings). listen is "127.0.0.1:PORT" (PORT 0 picks a free port). Only loopback addresses
// are accepted; anything else falls back to 127.0.0.1. Without an announce function the
// serving line goes to standard output.
std::unique_ptr<Shell> NewBrowserShell(AssetLookup assets, AssetLookup ownerAssets, Environment env,
                                       std::string listen, Announce announce = {});

}  // namespace quorvane::shell
