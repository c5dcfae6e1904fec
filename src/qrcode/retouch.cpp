#include "qrcode/retouch.h"

#include <algorithm>
#include <vector>

namespace quorvane::qrcode {
namespace {

// A running-sum box blur of radius r along one direction: `count` lines of `length`
// pixels, `step` apart within a line and `stride` apart between lines. Edges repeat
// their last pixel.
void boxBlur(const unsigned char* in, unsigned char* out, int count, int length, std::size_t stride,
             std::size_t step, int r) {
  const int window = 2 * r + 1;
  for (int line = 0; line < count; ++line) {
    const unsigned char* src = in + line * stride;
    unsigned char* dst = out + line * stride;
    auto at = [&](int i) {
      return src[static_cast<std::size_t>(std::clamp(i, 0, length - 1)) * step];
    };
    int sum = 0;
    for (int i = -r; i <= r; ++i) sum += at(i);
    for (int i = 0; i < length; ++i) {
      dst[static_cast<std::size_t>(i) * step] =
          static_cast<unsigned char>((sum + window / 2) / window);
      sum += at(i + r + 1) - at(i - r);
    }
  }
}

}  // namespace

GreyPicture HalfSize(const GreyPicture& picture) {
  const int w = picture.width / 2, h = picture.height / 2;
  if (w < 1 || h < 1) return {};
  GreyPicture half = NewGreyPicture(w, h);
  if (!half.pixels) return half;
  const std::size_t stride = static_cast<std::size_t>(picture.width);
  for (int y = 0; y < h; ++y) {
    const unsigned char* a = picture.pixels.get() + 2 * static_cast<std::size_t>(y) * stride;
    const unsigned char* b = a + stride;
    unsigned char* out =
        half.pixels.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x)
      out[x] =
          static_cast<unsigned char>((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) / 4);
  }
  return half;
}

GreyPicture Sharpened(const GreyPicture& picture) {
  const int w = picture.width, h = picture.height;
  GreyPicture sharp = NewGreyPicture(w, h);
  if (!sharp.pixels) return sharp;
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  std::vector<unsigned char> blur(count);
  // Two rounds of a box blur of radius 2 come close to a Gaussian of about two pixels.
  // The output picture serves as the scratch buffer between the passes.
  unsigned char* tmp = sharp.pixels.get();
  const unsigned char* src = picture.pixels.get();
  for (int round = 0; round < 2; ++round) {
    boxBlur(round ? blur.data() : src, tmp, h, w, static_cast<std::size_t>(w), 1, 2);
    boxBlur(tmp, blur.data(), w, h, 1, static_cast<std::size_t>(w), 2);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const int v = src[i] + 2 * (src[i] - blur[i]);
    tmp[i] = static_cast<unsigned char>(std::clamp(v, 0, 255));
  }
  return sharp;
}

}  // namespace quorvane::qrcode
