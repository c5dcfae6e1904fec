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

TEST(PagePlatform, TheRootElementCarriesTheLanguage) {
  struct Case {
    std::string html;
    std::string language;
    std::string expected;
  };
  const Case cases[] = {
      // The bundle's attribute is replaced, however it is written.
      {R"(<!doctype html><html data-platform="linux" lang="zh-CN"><head>)", "en-US",
       R"(<!doctype html><html data-platform="linux" lang="en-US"><head>)"},
      {"<html LANG='zh-CN'>", "zh-TW", "<html LANG='zh-TW'>"},
      {"<html lang=zh-CN class=x>", "en-US", "<html lang=en-US class=x>"},
      {"<html lang = \"\" >", "en-US", "<html lang = \"en-US\" >"},
      {"<html lang data-x=\"1\">", "en-US", "<html lang=\"en-US\" data-x=\"1\">"},
      // Names that only contain the attribute's name are other attributes.
      {R"(<html xml:lang="de" data-lang="fr">)", "en-US",
       R"(<html lang="en-US" xml:lang="de" data-lang="fr">)"},
      {"<html>", "en-US", R"(<html lang="en-US">)"},
      // No root element, or a language that could break out of the attribute.
      {"<p lang=\"x\">no root</p>", "en-US", "<p lang=\"x\">no root</p>"},
      {R"(<html lang="zh-CN">)", R"(en" onload="x)", R"(<html lang="zh-CN">)"},
      {R"(<html lang="zh-CN">)", "", R"(<html lang="zh-CN">)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarkLanguage(c.html, c.language), c.expected) << c.html << " / " << c.language;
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
