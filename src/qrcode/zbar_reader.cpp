#include <zbar.h>

#include <cstddef>
#include <memory>
#include <string_view>

#include "qrcode/readers.h"
#include "utils/utf8/utf8.h"

namespace quorvane::qrcode {
namespace {

bool validUtf8(std::string_view text) {
  char32_t cp = 0;
  for (std::size_t at = 0, n = 0; at < text.size(); at += n) {
    if ((n = utils::utf8::Decode(text, at, cp)) == 0) return false;
  }
  return true;
}

}  // namespace

Decoded ReadWithZbar(const GreyPicture& picture) {
  std::unique_ptr<zbar::zbar_image_scanner_t, decltype(&zbar::zbar_image_scanner_destroy)> scanner(
      zbar::zbar_image_scanner_create(), zbar::zbar_image_scanner_destroy);
  std::unique_ptr<zbar::zbar_image_t, decltype(&zbar::zbar_image_destroy)> image(
      zbar::zbar_image_create(), zbar::zbar_image_destroy);
  if (!scanner || !image) return {"", "zbar: out of memory"};
  zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
  zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
  zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_TEST_INVERTED,
                                      1);
  // The code's bytes as they are: zbar's own guess of their character set turns UTF-8
  // without a character-set mark into Japanese or Chinese look-alikes.
  zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
  zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
  zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(picture.width),
                            static_cast<unsigned>(picture.height));
  // zbar only reads the pixels; the picture stays owned by the caller.
  zbar::zbar_image_set_data(
      image.get(), picture.pixels.get(),
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), nullptr);
  if (zbar::zbar_scan_image(scanner.get(), image.get()) <= 0)
    return {"", "zbar: no QR code found in the image"};
  for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image.get()); symbol;
       symbol = zbar::zbar_symbol_next(symbol)) {
    if (zbar::zbar_symbol_get_type(symbol) != zbar::ZBAR_QRCODE) continue;
    std::string text(zbar::zbar_symbol_get_data(symbol), zbar::zbar_symbol_get_data_length(symbol));
    // Only UTF-8 (ASCII included) is taken: any other set would be a guess, and ZXing,
    // which weighs the candidates, has already found nothing.
    if (!text.empty() && validUtf8(text)) return {std::move(text), ""};
  }
  return {"", "zbar: the code's content is not UTF-8 text"};
}

}  // namespace quorvane::qrcode
