// Time to read the QR code of an image file, against the time to only decode the
// picture (the part any image viewer pays as well). Usage: qrcode_bench IMAGE [RUNS]
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "qrcode/qrcode.h"

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s IMAGE [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  std::vector<double> picture, whole;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(argv[1], &w, &h, &n, 4);
    picture.push_back(millisecondsSince(start));
    if (!pixels) {
      std::fprintf(stderr, "cannot read %s\n", argv[1]);
      return 1;
    }
    stbi_image_free(pixels);

    start = std::chrono::steady_clock::now();
    const auto decoded = quorvane::qrcode::DecodeFile(argv[1]);
    whole.push_back(millisecondsSince(start));
    if (!decoded.error.empty()) {
      std::fprintf(stderr, "no code: %s\n", decoded.error.c_str());
      return 1;
    }
  }
  std::printf("picture only: median %.0f ms\n", median(picture));
  std::printf("picture + QR code: median %.0f ms (%.2fx the picture alone)\n", median(whole),
              median(whole) / median(picture));
  return 0;
}
