#pragma once
// The page document's content policy allows the page to talk to its own origin and to the
// exchange-rate service the settings name; the shells serve the bundle through this.
#include <optional>
#include <string>
#include <string_view>

#include "shell/assets.h"

namespace quorvane::assets {

// The origin ("https://host" or "http://host:port", scheme and host in lower case) of a
// plain http or https address, or nullopt for anything a content policy could not hold
// safely: other schemes, user names, IP version 6 literals, characters outside host names.
std::optional<std::string> OriginOf(std::string_view address);

// The page document with `origin` added to the connect-src list of its content policy.
// A document without such a list, or whose list has the origin already, is returned as is.
std::string AllowConnectTo(std::string_view html, std::string_view origin);

// A bundle lookup that serves index.html with the origin of `address` allowed as a connect
// source (when it has one); every other file comes from `inner` unchanged.
shell::AssetLookup WithConnectSource(shell::AssetLookup inner, std::string_view address);

}  // namespace quorvane::assets
