#pragma once
// Where updates may come from: manifests, packages and release notes are fetched over
// https only; plain http is accepted for loopback addresses (local test servers).
#include <string>

namespace quorvane::update {

// Whether the address may be fetched: "https://" with any host, or "http://" whose host
// is "localhost", an IPv4 address in 127.0.0.0/8 or "[::1]". Addresses with blanks,
// control characters or backslashes are refused.
bool IsAllowedAddress(const std::string& url);

}  // namespace quorvane::update
