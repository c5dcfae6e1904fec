/*
 * Draws the QR code of a text as an RGBA picture in memory and saves it as PNG. The ZXing writer
 * yields the bare module grid, which is scaled by nearest neighbour into the code area;
 * stb_image_write then compresses the pixels into a string. The file is touched only in the last
 * step, so a failure before it leaves an existing file as it was.
 */
#include "qrcode/encode.h"

#define ZX_USE_UTF8 1
#include <BitMatrix.h>
#include <CharacterSet.h>
#include <MultiFormatWriter.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <cstdint>
#include <exception>
#include <vector>

#include "utils/file/file.h"

namespace quorvane::qrcode {
namespace {

constexpr int kCodeSize = 1024;
constexpr int kQuietZone = 10;

// The writer's level scale (0 to 8) at the middle of each level's range.
int eccLevel(const std::string& level) {
  if (level == "M") return 4;
  if (level == "Q") return 6;
  if (level == "H") return 8;
  return 1;
}

}  // namespace

std::string WritePng(const std::string& text, const std::string& level, const std::string& path) {
  ZXing::BitMatrix modules;
  try {
    modules = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                  .setEncoding(ZXing::CharacterSet::UTF8)
                  .setEccLevel(eccLevel(level))
                  .setMargin(0)
                  .encode(text, 0, 0);
  } catch (const std::exception& e) {
    // ZXing reports a text it cannot encode by throwing; the message becomes the return value.
    return e.what();
  }
  const int count = modules.width();
  if (count <= 0) return "no code for this text";
  const int side = kCodeSize + 2 * kQuietZone;
  // RGBA; the quiet zone stays transparent.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4, 0);
  for (int y = 0; y < kCodeSize; y++) {
    // Integer scaling spreads the remainder: with 21 modules, rows 0 to 48 map to module 0 and row
    // 49 (1029 / 1024) starts module 1, so modules are 48 or 49 pixels wide.
    const int row = y * count / kCodeSize;
    for (int x = 0; x < kCodeSize; x++) {
      const std::uint8_t shade = modules.get(x * count / kCodeSize, row) ? 0 : 255;
      std::uint8_t* p =
          &pixels[(static_cast<std::size_t>(y + kQuietZone) * side + x + kQuietZone) * 4];
      p[0] = p[1] = p[2] = shade;
      p[3] = 255;
    }
  }
  std::string png;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        // stb may hand over the PNG in several pieces, hence append.
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
      },
      &png, side, side, 4, pixels.data(), side * 4);
  if (png.empty()) return "the picture could not be written";
  return utils::file::WriteAtomic(path, png);
}

}  // namespace quorvane::qrcode
