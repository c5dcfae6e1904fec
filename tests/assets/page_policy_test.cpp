/*
 * Tests the way from a web address to a page whose policy allows connecting to it: the address is
 * reduced to an origin or refused, the origin is put into the page's connect-src list, and a
 * wrapper around an asset lookup serves index.html with that change made. A refused address, or a
 * page without such a list, must leave the page's text as it was.
 */
#include "assets/page_policy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quorvane::assets {
namespace {

TEST(PagePolicy, OriginOfPlainWebAddresses) {
  const std::map<std::string, std::optional<std::string>> cases = {
      {"https://api.exchangerate-api.com", "https://api.exchangerate-api.com"},
      {"https://api.exchangerate-api.com/", "https://api.exchangerate-api.com"},
      {"HTTP://Rates.Example:8080/base/path?x=1#f", "http://rates.example:8080"},
      {"http://127.0.0.1:39001", "http://127.0.0.1:39001"},
      {"https://rates.example?x", "https://rates.example"},
      {"", std::nullopt},
      {"rates.example", std::nullopt},
      {"ftp://rates.example", std::nullopt},
      {"javascript://x", std::nullopt},
      {"https://", std::nullopt},
      {"https://user@rates.example", std::nullopt},
      {"https://[::1]:8080", std::nullopt},
      {"https://rates.example:0", std::nullopt},
      {"https://rates.example:65536", std::nullopt},
      {"https://rates.example:80a", std::nullopt},
      {"https://rates.example:", std::nullopt},
      // Text that would add sources or directives to the policy is refused.
      {"https://a.example 'unsafe-eval'", std::nullopt},
      {"https://a.example;script-src *", std::nullopt},
      {"https://a.example\"><script>", std::nullopt},
      {"https://*.example", std::nullopt},
  };
  for (const auto& [address, want] : cases) EXPECT_EQ(OriginOf(address), want) << address;
}

TEST(PagePolicy, AddsTheOriginToTheConnectSources) {
  const std::string page =
      R"(<meta content="default-src 'self'; connect-src 'self' https://api.exchangerate-api.com; object-src 'none'" />)";
  // The new origin goes first in the list, straight after the directive's name; the sources
  // already there and the directive behind them keep their text and order.
  EXPECT_EQ(
      AllowConnectTo(page, "http://127.0.0.1:4000"),
      R"(<meta content="default-src 'self'; connect-src http://127.0.0.1:4000 'self' https://api.exchangerate-api.com; object-src 'none'" />)");
  // Already there: unchanged; a longer origin that merely starts the same is not a match.
  EXPECT_EQ(AllowConnectTo(page, "https://api.exchangerate-api.com"), page);
  EXPECT_NE(AllowConnectTo(page, "https://api.exchangerate-api.co"), page);
  // A folder of a host allows that folder only: the host itself is still added.
  const std::string folder =
      R"(<meta content="connect-src 'self' https://cdn.example/npm/editor@1/min/ https://x.example/" />)";
  EXPECT_EQ(
      AllowConnectTo(folder, "https://cdn.example"),
      R"(<meta content="connect-src https://cdn.example 'self' https://cdn.example/npm/editor@1/min/ https://x.example/" />)");
  // The list holds this host with a bare trailing slash, which names no narrower folder, so
  // nothing is added.
  EXPECT_EQ(AllowConnectTo(folder, "https://x.example"), folder);
  // No connect-src list: unchanged.
  EXPECT_EQ(AllowConnectTo("<html></html>", "https://x.example"), "<html></html>");
}

TEST(PagePolicy, ServesTheRewrittenDocumentAndEverythingElseUnchanged) {
  static const std::string index = R"(<meta content="connect-src 'self'" />)";
  int indexReads = 0;
  shell::AssetLookup bundle = [&](std::string_view path) -> std::optional<shell::Asset> {
    if (path == "index.html") {
      ++indexReads;
      return shell::Asset{index, "text/html"};
    }
    if (path == "assets/app.js") return shell::Asset{"js", "text/javascript"};
    return std::nullopt;
  };
  // The address ends in a slash but the source expected below does not: only the origin enters the
  // policy.
  shell::AssetLookup served = WithConnectSource(bundle, "http://127.0.0.1:4000/");
  for (int i = 0; i < 2; ++i) {
    auto page = served("index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->data, R"(<meta content="connect-src http://127.0.0.1:4000 'self'" />)");
    EXPECT_EQ(page->mimeType, "text/html");
  }
  // Two served documents cost one read of the bundle, so the rewritten text is reused. Check this
  // before the last expectation, which reads the bundle again and raises the count.
  EXPECT_EQ(indexReads, 1);
  EXPECT_EQ(served("assets/app.js")->data, "js");
  EXPECT_FALSE(served("missing"));
  // An address with no usable origin leaves the bundle as it is.
  EXPECT_EQ(WithConnectSource(bundle, "not an address")("index.html")->data, index);
}

}  // namespace
}  // namespace quorvane::assets
