/*
 * Lets the page connect to one more server by editing the connect-src list in the HTML text
 * itself. WithConnectSource reduces the address to its origin once, when the lookup is built, and
 * gives WithRewrittenDocument a function that adds it through AllowConnectTo. An address that
 * OriginOf refuses leaves the lookup as it was. The character checks matter because the origin is
 * pasted in unescaped, where a quote, semicolon or space would change the policy.
 */
#include "assets/page_policy.h"

#include <cctype>
#include <utility>

#include "assets/page_document.h"

namespace quorvane::assets {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast is needed because std::tolower is undefined for negative char values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isHostChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

}  // namespace

std::optional<std::string> OriginOf(std::string_view address) {
  const std::size_t sep = address.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  const std::string scheme = lower(address.substr(0, sep));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  std::string_view rest = address.substr(sep + 3);
  const std::size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  const std::size_t colon = authority.find(':');
  // Without a colon, substr(0, npos) takes the whole authority.
  const std::string_view host = authority.substr(0, colon);
  if (host.empty() || host.front() == '.' || host.front() == '-') return std::nullopt;
  // This also refuses "user@host" at the '@' and "[::1]", whose part before the first colon is
  // "[".
  for (char c : host) {
    if (!isHostChar(c)) return std::nullopt;
  }
  std::string origin = scheme + "://" + lower(host);
  if (colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    // Five digits at most keep the sum at or below 99999, so it cannot overflow before the range
    // check.
    if (port.empty() || port.size() > 5) return std::nullopt;
    unsigned long value = 0;
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    origin += ":" + std::string(port);
  }
  return origin;
}

std::string AllowConnectTo(std::string_view html, std::string_view origin) {
  constexpr std::string_view kDirective = "connect-src";
  const std::size_t at = html.find(kDirective);
  if (at == std::string_view::npos || origin.empty()) return std::string(html);
  const std::size_t listStart = at + kDirective.size();
  // The list ends at the next directive or at the quote closing the attribute.
  const std::size_t listEnd = html.find_first_of(";\"", listStart);
  const std::string_view list =
      html.substr(listStart, listEnd == std::string_view::npos ? html.npos : listEnd - listStart);
  // Already listed (as a whole source, not as the prefix of a longer one)?
  for (std::size_t pos = list.find(origin); pos != std::string_view::npos;
       pos = list.find(origin, pos + 1)) {
    const std::size_t after = pos + origin.size();
    const bool startsSource = pos > 0 && list[pos - 1] == ' ';
    // "https://host/" allows the whole host too; "https://host/folder/" only that folder.
    const std::size_t end = after < list.size() && list[after] == '/' ? after + 1 : after;
    const bool endsSource = end == list.size() || list[end] == ' ';
    if (startsSource && endsSource) return std::string(html);
  }
  std::string out(html.substr(0, listStart));
  out += ' ';
  out += origin;
  out += html.substr(listStart);
  return out;
}

shell::AssetLookup WithConnectSource(shell::AssetLookup inner, std::string_view address) {
  const std::optional<std::string> origin = OriginOf(address);
  if (!origin) return inner;
  return WithRewrittenDocument(
      std::move(inner), [&origin](std::string_view html) { return AllowConnectTo(html, *origin); });
}

}  // namespace quorvane::assets
