#include "log/format.h"

#include "utils/utf8/utf8.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

namespace quorvane::log::detail {

namespace {

// Widths and precisions above this are refused like a broken verb: a format that asks
// for a gigabyte of padding must not get it.
constexpr int kMaxWidth = 1000000;

struct Spec {
  bool minus = false;
  bool plus = false;
  bool sharp = false;
  bool zero = false;
  bool space = false;
  int width = -1;
  int precision = -1;
};

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first n code points of text.
std::string_view FirstChars(std::string_view text, std::size_t n) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuation(text[i])) {
      if (seen == n) return text.substr(0, i);
      ++seen;
    }
  }
  return text;
}

std::string Pad(std::string text, const Spec& spec) {
  if (spec.width < 0) return text;
  const std::size_t count = CharCount(text);
  const auto width = static_cast<std::size_t>(spec.width);
  if (count >= width) return text;
  if (spec.minus) {
    text.append(width - count, ' ');
  } else {
    text.insert(0, width - count, ' ');
  }
  return text;
}

std::string FloatShortest(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string PointerText(const void* pointer) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer)));
  return buffer;
}

// The character with this number; numbers that are none become U+FFFD.
std::string CharText(unsigned long long code) {
  return utils::utf8::Encode(code > 0x10FFFF ? utils::utf8::kReplacement : static_cast<char32_t>(code));
}

std::string Quote(std::string_view text, char quote) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(1, quote);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c == quote) {
          out += '\\';
          out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 0x0F];
        } else {
          out += c;
        }
    }
  }
  out += quote;
  return out;
}

std::string HexBytes(std::string_view text, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
  }
  return out;
}

std::string Integer(bool negative, unsigned long long magnitude, char verb, const Spec& spec) {
  int base = 10;
  std::string prefix;
  switch (verb) {
    case 'x':
      base = 16;
      prefix = "0x";
      break;
    case 'X':
      base = 16;
      prefix = "0X";
      break;
    case 'o':
      base = 8;
      prefix = "0";
      break;
    case 'b':
      base = 2;
      prefix = "0b";
      break;
    default:
      break;
  }
  char buffer[80];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, base);
  std::string digits(buffer, result.ptr);
  if (verb == 'X') {
    for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (spec.precision >= 0) {
    if (spec.precision == 0 && magnitude == 0) digits.clear();
    if (digits.size() < static_cast<std::size_t>(spec.precision)) {
      digits.insert(0, static_cast<std::size_t>(spec.precision) - digits.size(), '0');
    }
  }
  if (!spec.sharp || base == 10 || (base == 8 && !digits.empty() && digits[0] == '0')) {
    prefix.clear();
  }
  std::string sign = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
  std::string head = sign + prefix;
  if (spec.zero && !spec.minus && spec.precision < 0 && spec.width >= 0) {
    const std::size_t length = head.size() + digits.size();
    const auto width = static_cast<std::size_t>(spec.width);
    if (length < width) digits.insert(0, width - length, '0');
  }
  return Pad(head + digits, spec);
}

std::string Float(double value, char verb, const Spec& spec) {
  std::string format = "%";
  if (spec.minus) format += '-';
  if (spec.plus) format += '+';
  if (spec.space) format += ' ';
  if (spec.sharp) format += '#';
  if (spec.zero) format += '0';
  if (spec.width >= 0) format += std::to_string(spec.width);
  if (spec.precision >= 0) format += "." + std::to_string(spec.precision);
  format += verb;
  // The format is built here from checked parts, with exactly one double to match.
  const int length = std::snprintf(nullptr, 0, format.c_str(), value);
  if (length < 0) return FloatShortest(value);
  std::string out(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), value);
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string Text(std::string_view text, const Spec& spec) {
  if (spec.precision >= 0) text = FirstChars(text, static_cast<std::size_t>(spec.precision));
  return Pad(std::string(text), spec);
}

// One verb applied to one value; nothing when the verb does not fit the value.
std::optional<std::string> FormatOne(const Arg& arg, char verb, const Spec& spec) {
  using Kind = Arg::Kind;
  switch (verb) {
    case 'v':
    case 's':
      if (arg.kind == Kind::kSigned || arg.kind == Kind::kUnsigned) {
        if (verb == 'v') return FormatOne(arg, 'd', spec);
      }
      if (arg.kind == Kind::kFloat && verb == 'v') {
        if (spec.precision >= 0) return Float(arg.float_value, 'g', spec);
        std::string text = FloatShortest(arg.float_value);
        if (text[0] != '-' && spec.plus) text.insert(0, 1, '+');
        return Pad(std::move(text), spec);
      }
      return Text(DefaultText(arg), spec);
    case 'q':
      if (arg.kind == Kind::kText) return Pad(Quote(arg.text, '"'), spec);
      if (arg.kind == Kind::kChar) return Pad(Quote(std::string(1, arg.character), '\''), spec);
      return std::nullopt;
    case 'd':
    case 'x':
    case 'X':
    case 'o':
    case 'b':
      if (arg.kind == Kind::kSigned) {
        const bool negative = arg.signed_value < 0;
        const auto bits = static_cast<unsigned long long>(arg.signed_value);
        return Integer(negative, negative ? 0ULL - bits : bits, verb, spec);
      }
      if (arg.kind == Kind::kUnsigned) return Integer(false, arg.unsigned_value, verb, spec);
      if (arg.kind == Kind::kChar) {
        return Integer(false, static_cast<unsigned char>(arg.character), verb, spec);
      }
      if (arg.kind == Kind::kText && (verb == 'x' || verb == 'X')) {
        return Pad(HexBytes(arg.text, verb == 'X'), spec);
      }
      return std::nullopt;
    case 'c':
      if (arg.kind == Kind::kChar) return Pad(std::string(1, arg.character), spec);
      if (arg.kind == Kind::kUnsigned) return Pad(CharText(arg.unsigned_value), spec);
      if (arg.kind == Kind::kSigned) {
        return Pad(CharText(arg.signed_value < 0 ? utils::utf8::kReplacement : static_cast<unsigned long long>(arg.signed_value)), spec);
      }
      return std::nullopt;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      if (arg.kind == Kind::kFloat) return Float(arg.float_value, verb, spec);
      return std::nullopt;
    case 't':
      if (arg.kind == Kind::kBool) return Pad(arg.boolean ? "true" : "false", spec);
      return std::nullopt;
    case 'p':
      if (arg.kind == Kind::kPointer) return Pad(PointerText(arg.pointer), spec);
      if (arg.kind == Kind::kNil) return Pad("0x0", spec);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::string Describe(const Arg& arg) {
  if (arg.kind == Arg::Kind::kNil) return "<nil>";
  return std::string(arg.type_name) + "=" + DefaultText(arg);
}

// Reads a decimal number at text[i]; false when it is larger than the limit.
bool ReadNumber(std::string_view text, std::size_t& i, int& number) {
  long long value = 0;
  bool large = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    if (value <= kMaxWidth) value = value * 10 + (text[i] - '0');
    large = large || value > kMaxWidth;
    ++i;
  }
  number = static_cast<int>(large ? 0 : value);
  return !large;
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
    case Arg::Kind::kNil:
      break;
  }
  return "<nil>";
}

std::string Sprint(std::span<const Arg> args) {
  std::string out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0 && !args[i - 1].IsText() && !args[i].IsText()) out += ' ';
    out += DefaultText(args[i]);
  }
  return out;
}

std::string Sprintf(std::string_view format, std::span<const Arg> args) {
  std::string out;
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < format.size()) {
    const std::size_t percent = format.find('%', i);
    out.append(format.substr(i, percent - i));
    if (percent == std::string_view::npos) break;
    i = percent + 1;

    Spec spec;
    for (; i < format.size(); ++i) {
      const char c = format[i];
      if (c == '-') {
        spec.minus = true;
      } else if (c == '+') {
        spec.plus = true;
      } else if (c == '#') {
        spec.sharp = true;
      } else if (c == '0') {
        spec.zero = true;
      } else if (c == ' ') {
        spec.space = true;
      } else {
        break;
      }
    }
    bool bad_width = false;
    bool bad_precision = false;
    if (i < format.size() && format[i] >= '1' && format[i] <= '9') {
      bad_width = !ReadNumber(format, i, spec.width);
    }
    if (i < format.size() && format[i] == '.') {
      ++i;
      bad_precision = !ReadNumber(format, i, spec.precision);
    }
    if (i >= format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    // A verb is one character; a multi-byte one is taken whole so the error form stays
    // valid UTF-8.
    std::size_t verb_end = i + 1;
    while (verb_end < format.size() && IsContinuation(format[verb_end])) ++verb_end;
    const std::string_view verb = format.substr(i, verb_end - i);
    i = verb_end;

    if (verb == "%") {
      out += '%';
      continue;
    }
    if (bad_width) out += "%!(BADWIDTH)";
    if (bad_precision) out += "%!(BADPREC)";
    if (bad_width) spec.width = -1;
    if (bad_precision) spec.precision = -1;
    if (next >= args.size()) {
      out += "%!";
      out += verb;
      out += "(MISSING)";
      continue;
    }
    const Arg& arg = args[next++];
    std::optional<std::string> text;
    if (verb.size() == 1) text = FormatOne(arg, verb[0], spec);
    if (text) {
      out += *text;
    } else {
      out += "%!";
      out += verb;
      out += "(" + Describe(arg) + ")";
    }
  }
  if (next < args.size()) {
    out += "%!(EXTRA ";
    for (std::size_t k = next; k < args.size(); ++k) {
      if (k > next) out += ", ";
      out += Describe(args[k]);
    }
    out += ')';
  }
  return out;
}

}  // namespace quorvane::log::detail
