#include "qrcode/readers.h"

#define ZX_USE_UTF8 1
#include <ReadBarcode.h>

#include <cstddef>
#include <memory>

namespace quorvane::qrcode {
namespace {

std::size_t pixelCount(const GreyPicture& picture) {
  return static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
}

void invert(GreyPicture& picture) {
  unsigned char* p = picture.pixels.get();
  for (std::size_t i = 0, n = pixelCount(picture); i < n; ++i)
    p[i] = static_cast<unsigned char>(255 - p[i]);
}

}  // namespace

Decoded ReadWithZXing(GreyPicture& picture) {
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  hints.setTryDownscale(true);
  // The local binariser copes with shadows and gradients, the global one with faint
  // codes that the local one breaks up, the fixed mid-grey threshold with evenly lit
  // prints; each runs on the picture and, for light codes on a dark ground, on its
  // negative (which this release of the reader does not try by itself). The picture is
  // left as it came.
  constexpr ZXing::Binarizer kBinarizers[] = {ZXing::Binarizer::LocalAverage,
                                              ZXing::Binarizer::GlobalHistogram,
                                              ZXing::Binarizer::FixedThreshold};
  std::string error;
  for (int negative = 0; negative < 2; ++negative) {
    if (negative) invert(picture);
    for (const ZXing::Binarizer binarizer : kBinarizers) {
      hints.setBinarizer(binarizer);
      const ZXing::ImageView view(picture.pixels.get(), picture.width, picture.height,
                                  ZXing::ImageFormat::Lum);
      const ZXing::Result result = ZXing::ReadBarcode(view, hints);
      if (result.isValid()) {
        if (negative) invert(picture);
        return {result.text(), ""};
      }
      if (error.empty() && result.error()) error = result.error().msg();
    }
  }
  invert(picture);
  return {"", error.empty() ? "no QR code found in the image" : error};
}

}  // namespace quorvane::qrcode
