#include "assets/page_platform.h"

#include <algorithm>
#include <utility>

#include "assets/page_document.h"

namespace quorvane::assets {

namespace {

bool isPlatformName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

bool isTagNameEnd(char c) {
  return c == '>' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/';
}

}  // namespace

std::string MarkPlatform(std::string_view html, std::string_view platform) {
  if (!isPlatformName(platform)) return std::string(html);
  constexpr std::string_view kOpen = "<html";
  std::size_t at = html.find(kOpen);
  while (at != std::string_view::npos &&
         !(at + kOpen.size() < html.size() && isTagNameEnd(html[at + kOpen.size()]))) {
    at = html.find(kOpen, at + 1);
  }
  if (at == std::string_view::npos) return std::string(html);
  const std::size_t nameEnd = at + kOpen.size();
  const std::size_t tagEnd = html.find('>', nameEnd);
  if (tagEnd == std::string_view::npos) return std::string(html);
  if (html.substr(nameEnd, tagEnd - nameEnd).find("data-platform") != std::string_view::npos)
    return std::string(html);
  std::string out(html.substr(0, nameEnd));
  out += " data-platform=\"";
  out += platform;
  out += '"';
  out += html.substr(nameEnd);
  return out;
}

shell::AssetLookup WithPlatform(shell::AssetLookup inner, std::string_view platform) {
  return WithRewrittenDocument(
      std::move(inner), [platform](std::string_view html) { return MarkPlatform(html, platform); });
}

}  // namespace quorvane::assets
