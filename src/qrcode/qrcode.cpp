#include "qrcode/qrcode.h"

#define ZX_USE_UTF8 1
#include <ReadBarcode.h>
#include <stb_image.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "utils/file/file.h"
#include "utils/files.h"

namespace quorvane::qrcode {
namespace {

// Pictures larger than this are refused before their pixels are allocated; a photo of
// a code needs far less, and a crafted header could otherwise ask for gigabytes.
constexpr long long kMaxPixels = 1LL << 27;  // 134 megapixels

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
struct PixelsFree {
  void operator()(unsigned char* p) const { stbi_image_free(p); }
};

void printLine(const std::string& line) {
  const std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

Decoded DecodeFile(const std::string& path) {
  // A regular file of a size a picture has: a FIFO would block the call, a device would
  // feed the decoder without end.
  std::string error;
  const int fd = utils::file::OpenRegular(path, utils::kMaxPageFileBytes, &error);
  if (fd < 0) return {"", error};
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "rb"));
  if (!file) {
    ::close(fd);
    return {"", "open " + path + ": " + std::strerror(errno)};
  }

  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_file(file.get(), &width, &height, &channels)) {
    return {"", std::string("image: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown format")};
  }
  if (static_cast<long long>(width) * height > kMaxPixels) {
    return {"", "image: " + std::to_string(width) + "x" + std::to_string(height) + " is too large"};
  }
  std::unique_ptr<unsigned char, PixelsFree> rgba(stbi_load_from_file(file.get(), &width, &height, &channels, 4));
  if (!rgba) {
    return {"", std::string("image: ") + (stbi_failure_reason() ? stbi_failure_reason() : "cannot decode")};
  }
  // The decoder looks at brightness only. Transparent parts are seen over white, as a
  // viewer shows them: the exported codes have a transparent margin, which would turn
  // black if the alpha channel were dropped.
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<unsigned char> grey(count);
  const unsigned char* p = rgba.get();
  for (std::size_t i = 0; i < count; ++i, p += 4) {
    const unsigned luma = (p[0] * 299u + p[1] * 587u + p[2] * 114u) / 1000u;
    grey[i] = static_cast<unsigned char>((luma * p[3] + 255u * (255u - p[3])) / 255u);
  }
  rgba.reset();

  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  const ZXing::ImageView image(grey.data(), width, height, ZXing::ImageFormat::Lum);
  const ZXing::Result result = ZXing::ReadBarcode(image, hints);
  if (!result.isValid()) {
    if (result.error()) return {"", "qrcode: " + result.error().msg()};
    return {"", "qrcode: no QR code found in the image"};
  }
  return {result.text(), ""};
}

std::string QRCode::SelectQrcode() const {
  const std::string path = files_.OpenSelectFileDialog("选择二维码图片");
  if (path.empty()) return "";
  Decoded decoded = DecodeFile(path);
  if (!decoded.error.empty()) {
    printLine(decoded.error);
    return "";
  }
  return std::move(decoded.text);
}

void Bind(bridge::Registry& registry, QRCode& service) {
  registry.Bind("qrcode", "QRCode", "SelectQrcode", &QRCode::SelectQrcode, service);
}

}  // namespace quorvane::qrcode
