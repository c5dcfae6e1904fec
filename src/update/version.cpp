/*
 * Turns dotted version strings into lists of numbers and compares them from the left, so that 1.10
 * ranks above 1.9, and separately formats byte counts as short size texts.
 */
#include "update/version.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace quorvane::update {
namespace {

std::vector<std::uint64_t> pieces(const std::string& version) {
  std::vector<std::uint64_t> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = version.find('.', start);
    const std::string piece =
        version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    std::uint64_t value = 0;
    // At most 19 digits are accepted, because any such number fits in 64 bits; a longer piece may
    // wrap in the loop below, but its value is then dropped for 0.
    bool number = !piece.empty() && piece.size() <= 19;
    for (char c : piece) {
      if (c < '0' || c > '9') {
        number = false;
        break;
      }
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    out.push_back(number ? value : 0);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return out;
}

}  // namespace

bool compare(const std::string& r, const std::string& m) {
  const auto running = pieces(r);
  const auto manifest = pieces(m);
  for (std::size_t i = 0; i < running.size(); ++i) {
    // A manifest with fewer pieces reads its missing ones as 0.
    const std::uint64_t other = i < manifest.size() ? manifest[i] : 0;
    if (running[i] != other) return other > running[i];
  }
  return false;
}

std::string SizeText(std::uint64_t n) {
  if (n <= 9) return std::to_string(n) + " B";
  static const char* units[] = {"B", "kB", "MB", "GB", "TB", "PB", "EB"};
  int e = 0;
  long double scaled = static_cast<long double>(n);
  while (scaled >= 1000 && e < 6) {
    scaled /= 1000;
    ++e;
  }
  // Rounding to a tenth comes before the format is chosen: 9960 bytes scale to 9.96, round to 10.0
  // and so print as "10 kB", not "10.0 kB".
  const long double v = std::floor(scaled * 10 + 0.5L) / 10;
  char text[64];
  if (v < 10) {
    std::snprintf(text, sizeof text, "%.1Lf %s", v, units[e]);
  } else {
    // printf rounds an exact half to the even neighbour, as the size text wants.
    std::snprintf(text, sizeof text, "%.0Lf %s", v, units[e]);
  }
  return text;
}

}  // namespace quorvane::update
