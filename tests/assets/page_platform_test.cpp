#include "assets/page_platform.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane::assets {
namespace {

TEST(PagePlatform, TheRootElementNamesThePlatform) {
  struct Case {
    std::string html;
    std::string platform;
    std::string expected;
  };
  const Case cases[] = {
      {R"(<!doctype html><html lang="zh-CN"><head></head></html>)", "linux",
       R"(<!doctype html><html data-platform="linux" lang="zh-CN"><head></head></html>)"},
      {"<html><body></body></html>", "darwin",
       R"(<html data-platform="darwin"><body></body></html>)"},
      // An element whose name only begins like the root's is not the root.
      {"<!-- <htmlx> --><html>", "windows", R"(<!-- <htmlx> --><html data-platform="windows">)"},
      // Already marked, no root element, or a name that could break out of the attribute.
      {R"(<html data-platform="darwin">)", "linux", R"(<html data-platform="darwin">)"},
      {"<p>no root</p>", "linux", "<p>no root</p>"},
      {"<html>", R"(linux" onload="x)", "<html>"},
      {"<html>", "", "<html>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarkPlatform(c.html, c.platform), c.expected) << c.html << " / " << c.platform;
  }
}

TEST(PagePlatform, OnlyTheDocumentIsMarked) {
  const std::string index = R"(<html lang="en"></html>)";
  const shell::AssetLookup bundle = [&index](std::string_view path) -> std::optional<shell::Asset> {
    if (path == "index.html") return shell::Asset{index, "text/html"};
    if (path == "assets/a.js") return shell::Asset{"a()", "text/javascript"};
    return std::nullopt;
  };
  const shell::AssetLookup served = WithPlatform(bundle, "linux");
  const auto document = served("index.html");
  ASSERT_TRUE(document);
  EXPECT_EQ(document->data, R"(<html data-platform="linux" lang="en"></html>)");
  EXPECT_EQ(document->mimeType, "text/html");
  ASSERT_TRUE(served("assets/a.js"));
  EXPECT_EQ(served("assets/a.js")->data, "a()");
  EXPECT_FALSE(served("missing"));
}

}  // namespace
}  // namespace quorvane::assets
