/*
 * Decides whether an update address may be fetched by cutting the scheme and host out of the text.
 * Blanks, control characters and backslashes are refused first, then user info and port are
 * stripped, and for http the remaining host must be loopback.
 */
#include "update/address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace quorvane::update {
namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool isLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  in_addr address{};
  if (::inet_pton(AF_INET, host.c_str(), &address) != 1) return false;
  return (ntohl(address.s_addr) >> 24) == 127;
}

}  // namespace

bool IsAllowedAddress(const std::string& url) {
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F || c == '\\') return false;
  }
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return false;
  const std::string scheme = lower(url.substr(0, schemeEnd));
  const std::size_t hostStart = schemeEnd + 3;
  const std::size_t authorityEnd = url.find_first_of("/?#", hostStart);
  std::string authority = url.substr(
      hostStart, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - hostStart);
  // The last "@" ends the user info, so "localhost@other" is judged by "other".
  if (const std::size_t at = authority.rfind('@'); at != std::string::npos)
    authority.erase(0, at + 1);
  std::string host;
  if (!authority.empty() && authority[0] == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string::npos) return false;
    host = authority.substr(0, close + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  if (host.empty()) return false;
  if (scheme == "https") return true;
  return scheme == "http" && isLoopbackHost(lower(host));
}

}  // namespace quorvane::update
