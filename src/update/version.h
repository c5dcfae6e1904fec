#pragma once
// The version rule of the update check and the size texts of the download dialog.
#include <cstdint>
#include <string>

namespace quorvane::update {

// Whether manifest version `m` is newer than running version `r`: both split at ".",
// each piece read as a decimal number (anything else counts as 0), compared piece by
// piece over the running version's length; pieces of `m` beyond it are not looked at.
bool compare(const std::string& r, const std::string& m);

// A byte count with units of 1000: "9 B", "1.0 kB", "5.7 MB", "124 kB".
std::string SizeText(std::uint64_t n);

}  // namespace quorvane::update
