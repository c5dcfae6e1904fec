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

bool isLanguageTag(std::string_view tag) {
  return !tag.empty() && tag.size() <= 35 && std::all_of(tag.begin(), tag.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool isTagNameEnd(char c) { return c == '>' || c == '/' || isSpace(c); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

// Where the root element's attributes are: from the end of its name to its closing ">".
struct RootTag {
  std::size_t nameEnd = std::string_view::npos;
  std::size_t tagEnd = std::string_view::npos;
};

RootTag findRoot(std::string_view html) {
  constexpr std::string_view kOpen = "<html";
  std::size_t at = html.find(kOpen);
  while (at != std::string_view::npos &&
         !(at + kOpen.size() < html.size() && isTagNameEnd(html[at + kOpen.size()]))) {
    at = html.find(kOpen, at + 1);
  }
  if (at == std::string_view::npos) return {};
  const std::size_t nameEnd = at + kOpen.size();
  const std::size_t tagEnd = html.find('>', nameEnd);
  if (tagEnd == std::string_view::npos) return {};
  return {nameEnd, tagEnd};
}

// An attribute of the root tag: where its name ends and, when it has one, where its value
// lies (quotes excluded).
struct Attribute {
  std::size_t nameTo = std::string_view::npos;
  bool hasValue = false;
  std::size_t valueFrom = 0;
  std::size_t valueTo = 0;
};

// The named attribute of the root tag (nameTo is npos when it has none). Attributes are
// read as HTML reads them: a name, then optionally "=" and a value that is double-quoted,
// single-quoted or runs to the next blank.
Attribute findAttribute(std::string_view html, const RootTag& root, std::string_view wanted) {
  std::size_t i = root.nameEnd;
  const std::size_t end = root.tagEnd;
  while (i < end) {
    while (i < end && (isSpace(html[i]) || html[i] == '/')) ++i;
    const std::size_t nameFrom = i;
    while (i < end && !isSpace(html[i]) && html[i] != '=' && html[i] != '/') ++i;
    Attribute attribute;
    attribute.nameTo = i;
    while (i < end && isSpace(html[i])) ++i;
    if (i < end && html[i] == '=') {
      ++i;
      while (i < end && isSpace(html[i])) ++i;
      attribute.hasValue = true;
      if (i < end && (html[i] == '"' || html[i] == '\'')) {
        const std::size_t close = html.find(html[i], i + 1);
        // The tag is read up to its first ">"; a value that runs past it is not looked into.
        if (close == std::string_view::npos || close > end) return {};
        attribute.valueFrom = i + 1;
        attribute.valueTo = close;
        i = close + 1;
      } else {
        attribute.valueFrom = i;
        while (i < end && !isSpace(html[i])) ++i;
        attribute.valueTo = i;
      }
    }
    if (i == nameFrom) break;
    if (sameName(html.substr(nameFrom, attribute.nameTo - nameFrom), wanted)) return attribute;
  }
  return {};
}

// The document with name="value" added as the root element's first attribute.
std::string withAttributeAdded(std::string_view html, const RootTag& root, std::string_view name,
                               std::string_view value) {
  std::string out(html.substr(0, root.nameEnd));
  out += ' ';
  out += name;
  out += "=\"";
  out += value;
  out += '"';
  out += html.substr(root.nameEnd);
  return out;
}

}  // namespace

std::string MarkPlatform(std::string_view html, std::string_view platform) {
  if (!isPlatformName(platform)) return std::string(html);
  const RootTag root = findRoot(html);
  if (root.nameEnd == std::string_view::npos) return std::string(html);
  if (findAttribute(html, root, "data-platform").nameTo != std::string_view::npos)
    return std::string(html);
  return withAttributeAdded(html, root, "data-platform", platform);
}

std::string MarkLanguage(std::string_view html, std::string_view language) {
  if (!isLanguageTag(language)) return std::string(html);
  const RootTag root = findRoot(html);
  if (root.nameEnd == std::string_view::npos) return std::string(html);
  const Attribute lang = findAttribute(html, root, "lang");
  if (lang.nameTo == std::string_view::npos)
    return withAttributeAdded(html, root, "lang", language);
  std::string out;
  if (!lang.hasValue) {
    out = html.substr(0, lang.nameTo);
    out += "=\"";
    out += language;
    out += '"';
    out += html.substr(lang.nameTo);
  } else {
    // The tag's letters need no quoting, so a quoted value stays quoted and a bare one bare.
    out = html.substr(0, lang.valueFrom);
    out += language;
    out += html.substr(lang.valueTo);
  }
  return out;
}

shell::AssetLookup WithPlatform(shell::AssetLookup inner, std::string_view platform) {
  return WithRewrittenDocument(
      std::move(inner), [platform](std::string_view html) { return MarkPlatform(html, platform); });
}

}  // namespace quorvane::assets
