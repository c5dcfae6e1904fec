#include "assets/page_settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::assets {
namespace {

// The content of the settings element of a served document.
std::string settingsElement(std::string_view html) {
  constexpr std::string_view kOpen = "<script type=\"application/json\" id=\"quorvane-settings\">";
  const std::size_t start = html.find(kOpen);
  if (start == std::string_view::npos) return {};
  const std::size_t from = start + kOpen.size();
  return std::string(html.substr(from, html.find("</script>", from) - from));
}

TEST(PageSettings, ValuesThatCouldEndTheElementAreEscapedAndParseBack) {
  const std::vector<std::string> values = {
      "</script><script>alert(1)</script>",
      "</SCRIPT >",
      "<!-- <script>",
      "a & b > c",
      "line\u2028separator\u2029paragraph",
      "中文 ✓ and \"quotes\" \\ back",
      "",
  };
  for (const std::string& value : values) {
    const nlohmann::json settings = {{"locale", "en-US"}, {"raycast", {{"scriptPath", value}}}};
    const std::string html = WithSettingsScript(
        "<html><head><title>q</title></head><body></body></html>", settings.dump());
    const std::string element = settingsElement(html);
    SCOPED_TRACE(value);
    for (std::string_view forbidden : {"<", ">", "&", "\u2028", "\u2029"}) {
      EXPECT_EQ(element.find(forbidden), std::string::npos) << forbidden;
    }
    EXPECT_EQ(nlohmann::json::parse(element), settings);
    // The element ends the head, and the rest of the document is unchanged.
    EXPECT_NE(html.find("</script>\n  </head><body></body></html>"), std::string::npos);
  }
}

TEST(PageSettings, DocumentWithoutHeadIsLeftAlone) {
  EXPECT_EQ(WithSettingsScript("<p>no head</p>", "{}"), "<p>no head</p>");
}

TEST(PageSettings, EachLoadOfTheDocumentCarriesTheCurrentSettings) {
  const std::string index = R"(<html lang="zh-CN"><head></head><body></body></html>)";
  const shell::AssetLookup bundle = [&index](std::string_view path) -> std::optional<shell::Asset> {
    if (path == "index.html") return shell::Asset{index, "text/html"};
    if (path == "assets/a.js") return shell::Asset{"a()", "text/javascript"};
    return std::nullopt;
  };
  std::string current = R"({"locale":"zh-CN"})";
  std::string language = "zh-CN";
  bool failing = false;
  const shell::AssetLookup served = WithSettings(bundle, [&] {
    if (failing) throw std::runtime_error("no settings");
    return ServedSettings{current, language};
  });

  const std::optional<shell::Asset> first = served("index.html");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->mimeType, "text/html");
  EXPECT_EQ(settingsElement(first->data), current);

  current = R"({"locale":"en-US"})";
  language = "en-US";
  const std::optional<shell::Asset> second = served("index.html");
  EXPECT_EQ(settingsElement(second->data), current);
  // The document's language is the settings' one from the first style resolution on.
  EXPECT_EQ(second->data.rfind(R"(<html lang="en-US"><head>)", 0), 0u);
  // The earlier document is still intact for a shell that is still sending it.
  EXPECT_EQ(settingsElement(first->data), R"({"locale":"zh-CN"})");

  EXPECT_EQ(served("assets/a.js")->data, "a()");
  EXPECT_FALSE(served("missing.js"));

  // Settings that cannot be produced leave the element out; the pages then ask for them.
  failing = true;
  EXPECT_EQ(served("index.html")->data, index);
}

}  // namespace
}  // namespace quorvane::assets
