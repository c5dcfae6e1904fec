/*
 * Renders log values that have already been reduced to Arg. DefaultText picks the form by kind,
 * and Sprint strings those forms together.
 */
#include "log/format.h"

#include <charconv>
#include <cstdio>

#include "utils/utf8/utf8.h"

namespace quorvane::log::detail {

namespace {

std::string FloatShortest(double value) {
  char buffer[64];
  // Writes the shortest digits that read back as the same double, so 0.1 gives "0.1". No NUL is
  // added, hence the length taken from result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string PointerText(const void* pointer) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer)));
  return buffer;
}

}  // namespace

std::size_t CharCount(std::string_view text) { return utils::utf8::CharCount(text); }

std::string DefaultText(const Arg& arg) {
  switch (arg.kind) {
    case Arg::Kind::kText:
    case Arg::Kind::kOther:
      return arg.text;
    case Arg::Kind::kChar:
      return std::string(1, arg.character);
    case Arg::Kind::kBool:
      return arg.boolean ? "true" : "false";
    case Arg::Kind::kSigned:
      return std::to_string(arg.signed_value);
    case Arg::Kind::kUnsigned:
      return std::to_string(arg.unsigned_value);
    case Arg::Kind::kFloat:
      return FloatShortest(arg.float_value);
    case Arg::Kind::kPointer:
      return PointerText(arg.pointer);
    // Null pointers and null C strings arrive as this kind too.
    case Arg::Kind::kNil:
      break;
  }
  return "<nil>";
}

std::string Sprint(std::span<const Arg> args) {
  std::string out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // One text neighbour is enough to drop the blank: "a", 1, 2 becomes "a1 2".
    if (i > 0 && !args[i - 1].IsText() && !args[i].IsText()) out += ' ';
    out += DefaultText(args[i]);
  }
  return out;
}

}  // namespace quorvane::log::detail
