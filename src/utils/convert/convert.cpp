#include "utils/convert/convert.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "utils/utf8/utf8.h"

namespace quorvane::utils::convert {
namespace {

constexpr std::size_t kBufferSize = 4096;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Owns one iconv descriptor; each conversion opens its own, so calls share no state.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// How many bytes of an undecodable GBK sequence at `pos` to replace by one U+FFFD. A
// well-formed lead/trail pair that maps to no character is one unit; a lead byte followed
// by an ASCII byte (or by nothing) is replaced alone so the ASCII byte survives.
std::size_t badGbkLength(std::string_view in, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(in[pos]);
  if (lead < 0x81 || lead > 0xFE || pos + 1 >= in.size()) return 1;
  const auto trail = static_cast<unsigned char>(in[pos + 1]);
  return (trail >= 0x80 && trail <= 0xFE) ? 2 : 1;
}

// Describes the UTF-8 input at `pos` that GBK could not take: either a character it
// cannot represent or a malformed sequence.
std::string describeBadUtf8(std::string_view in, std::size_t pos) {
  char32_t cp = 0;
  char text[96];
  if (utf8::Decode(in, pos, cp) > 0) {
    std::snprintf(text, sizeof text, "character U+%04X at byte %zu has no GBK form",
                  static_cast<unsigned>(cp), pos);
  } else {
    std::snprintf(text, sizeof text, "invalid UTF-8 at byte %zu", pos);
  }
  return text;
}

// Streams `in` through iconv in buffers of kBufferSize bytes. With `replaceInvalid`,
// undecodable input becomes U+FFFD (only meaningful when the target is UTF-8);
// otherwise the first bad input ends the conversion with an error.
Result<std::string> run(const char* to, const char* from, std::string_view in,
                        bool replaceInvalid) {
  std::string out;
  Converter converter(to, from);
  if (!converter.ok()) {
    return Fail(std::string("cannot open the ") + from + " to " + to +
                " converter: " + std::strerror(errno));
  }
  char buffer[kBufferSize];
  std::size_t pos = 0;
  while (pos < in.size()) {
    // iconv never writes through its input pointer; the cast only meets its signature.
    char* inPtr = const_cast<char*>(in.data() + pos);
    std::size_t inLeft = in.size() - pos;
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t rc = iconv(converter.get(), &inPtr, &inLeft, &outPtr, &outLeft);
    const int err = errno;
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    pos = in.size() - inLeft;
    if (rc != static_cast<std::size_t>(-1) || err == E2BIG) continue;
    if (err != EILSEQ && err != EINVAL) return Fail(std::strerror(err));
    if (!replaceInvalid) return Fail(describeBadUtf8(in, pos));
    out.append(kReplacement);
    pos += badGbkLength(in, pos);
  }
  return out;
}

}  // namespace

Result<std::string> GbkToUtf8(std::string_view gbk) { return run("UTF-8", "GBK", gbk, true); }

Result<std::string> Utf8ToGbk(std::string_view utf8) { return run("GBK", "UTF-8", utf8, false); }

}  // namespace quorvane::utils::convert
