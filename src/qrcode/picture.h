#pragma once
// Reading a picture file (PNG or JPEG) as 8-bit grey levels for the code readers, within a
// memory budget that is checked against the file's header before any pixel is decoded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace quorvane::qrcode {

// Files larger than this are refused unread: a PNG or JPEG this big holds far more pixels
// than the decoding budget allows anyway.
constexpr std::uintmax_t kMaxPictureFileBytes = 64u << 20;

// What decoding one picture may use at its peak, as estimated from its header (the
// decoder's buffers for the stored pixels, the grey picture and the compressed data).
// Pictures above it are refused before their pixels are allocated: a baseline JPEG of 90
// megapixels fits, as do a progressive one of 54 and an 8-bit RGBA PNG of 36; a 16-bit
// RGBA PNG of 25 megapixels does not.
constexpr std::size_t kMaxDecodeBytes = 400u << 20;

// Pixels are allocated with std::malloc (the image library's allocator as well).
struct PixelsFree {
  void operator()(unsigned char* pixels) const { std::free(pixels); }
};

struct GreyPicture {
  int width = 0;
  int height = 0;
  // width × height grey levels, row by row; transparent parts are seen over white.
  std::unique_ptr<unsigned char, PixelsFree> pixels;
};

// A picture of that size with uninitialised pixels; empty pixels when out of memory.
GreyPicture NewGreyPicture(int width, int height);

struct PictureRead {
  GreyPicture picture;
  std::string error;  // empty on success
};

// What the header of a picture file tells about the memory its decoding takes.
struct PictureHeader {
  enum class Kind { Png, Jpeg } kind = Kind::Png;
  int width = 0;
  int height = 0;
  int channels = 0;        // stored channels, alpha included
  int bytesPerSample = 1;  // 2 for a 16-bit PNG
  // JPEG only: a progressive file (or one whose channels come in scans of their own)
  // keeps every coefficient until its last scan, and the colour channels may be stored
  // at a lower resolution than the grey one.
  bool progressive = false;
  double samplesPerPixel = 1;  // all channels' samples per pixel of the picture
};

// The peak memory of decoding such a picture from a file of that many bytes.
std::size_t EstimateDecodeBytes(const PictureHeader& header, std::size_t fileBytes);

PictureRead ReadPicture(const std::string& path);

// The same for the bytes of a file read already (at most kMaxPictureFileBytes of them).
PictureRead DecodePicture(std::string file);

}  // namespace quorvane::qrcode
