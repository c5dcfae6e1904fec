#include "qrcode/picture.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "utils/file/file.h"

// The image library is compiled here, private to this file, with the two formats that
// pictures of codes come in: other formats are refused as unknown, and none of their
// decoders is reachable from a file a user picks.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MALLOC std::malloc
#define STBI_REALLOC std::realloc
#define STBI_FREE std::free
// The library rejects larger sides itself; the budget below is the real bound.
#define STBI_MAX_DIMENSIONS (1 << 16)
#include <stb_image.h>

namespace quorvane::qrcode {

GreyPicture NewGreyPicture(int width, int height) {
  GreyPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.reset(static_cast<unsigned char*>(
      std::malloc(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))));
  return picture;
}

namespace {

std::string failure(const char* fallback) {
  const char* reason = stbi_failure_reason();
  return std::string("image: ") + (reason ? reason : fallback);
}

// Fills in what the frame header of a JPEG file says about its decoding cost: whether
// it is progressive and how many samples its channels store per pixel. False when no
// frame header is found before the image data.
bool readJpegFrame(std::string_view data, PictureHeader& header) {
  const auto* d = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t size = data.size();
  if (size < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
  std::size_t i = 2;
  while (i + 4 <= size) {
    if (d[i] != 0xFF) return false;
    const unsigned char marker = d[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // segments without a length
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // end or image data before a frame
    const std::size_t length = static_cast<std::size_t>(d[i + 2]) << 8 | d[i + 3];
    if (length < 2 || i + 2 + length > size) return false;
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      const unsigned char* s = d + i + 4;
      const int count = length >= 8 ? s[5] : 0;
      if (count < 1 || length < 8 + 3u * static_cast<unsigned>(count)) return false;
      int hMax = 1, vMax = 1, samples = 0;
      for (int c = 0; c < count; ++c) {
        hMax = std::max(hMax, s[7 + 3 * c] >> 4);
        vMax = std::max(vMax, s[7 + 3 * c] & 15);
      }
      for (int c = 0; c < count; ++c) samples += (s[7 + 3 * c] >> 4) * (s[7 + 3 * c] & 15);
      header.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
      header.samplesPerPixel = static_cast<double>(samples) / (hMax * vMax);
      return true;
    }
    i += 2 + length;
  }
  return false;
}

}  // namespace

std::size_t EstimateDecodeBytes(const PictureHeader& h, std::size_t fileBytes) {
  const double pixels = static_cast<double>(h.width) * h.height;
  double perPixel = 0;
  if (h.kind == PictureHeader::Kind::Jpeg) {
    // One plane per channel at its own resolution, twice that again for the kept
    // coefficients of a progressive file, and the grey output.
    perPixel = h.samplesPerPixel * (h.progressive ? 3 : 1) + 1;
  } else {
    // The inflated rows and the unfiltered picture, each at the stored size, then the
    // grey and alpha picture (the file's compressed data is kept beside them).
    perPixel = 2.0 * h.channels * h.bytesPerSample + 2;
    fileBytes *= 2;
  }
  // The code readers afterwards need about three bytes a pixel beside the grey picture.
  perPixel = std::max(perPixel, 4.0);
  // A tenth more for the padding of the decoder's buffers and the allocator's own.
  const double total = (pixels * perPixel + static_cast<double>(fileBytes)) * 1.1;
  return total >= static_cast<double>(SIZE_MAX) ? SIZE_MAX : static_cast<std::size_t>(total);
}

PictureRead ReadPicture(const std::string& path) {
  // A regular file only: a FIFO would block the call, a device would feed the decoder
  // without end.
  std::string error;
  std::string file = utils::file::ReadAll(path, &error, kMaxPictureFileBytes);
  if (!error.empty()) return {{}, error};
  if (file.empty()) return {{}, "image: " + path + " is empty"};
  return DecodePicture(std::move(file));
}

PictureRead DecodePicture(std::string file) {
  if (file.empty() || file.size() > kMaxPictureFileBytes)
    return {{}, "image: no picture of a size to decode"};
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  const int size = static_cast<int>(file.size());  // at most kMaxPictureFileBytes

  PictureHeader header;
  if (!stbi_info_from_memory(bytes, size, &header.width, &header.height, &header.channels)) {
    return {{}, failure("unknown format")};
  }
  static constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() >= sizeof kPngSignature &&
      std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0) {
    header.kind = PictureHeader::Kind::Png;
    header.bytesPerSample = stbi_is_16_bit_from_memory(bytes, size) ? 2 : 1;
  } else {
    header.kind = PictureHeader::Kind::Jpeg;
    if (!readJpegFrame(file, header)) {
      header.progressive = true;  // unknown: assume the costliest layout
      header.samplesPerPixel = header.channels;
    }
  }
  const std::size_t need = EstimateDecodeBytes(header, file.size());
  if (need > kMaxDecodeBytes) {
    return {{},
            "image: " + std::to_string(header.width) + "x" + std::to_string(header.height) +
                " is too large to decode (needs about " + std::to_string(need >> 20) +
                " MiB, at most " + std::to_string(kMaxDecodeBytes >> 20) + " MiB)"};
  }

  // Grey for a JPEG; grey and alpha for a PNG, which may be transparent in places.
  const int wanted = header.kind == PictureHeader::Kind::Jpeg ? 1 : 2;
  GreyPicture picture;
  int channels = 0;
  picture.pixels.reset(
      stbi_load_from_memory(bytes, size, &picture.width, &picture.height, &channels, wanted));
  if (!picture.pixels) return {{}, failure("cannot decode")};
  std::string().swap(file);
  if (wanted == 2) {
    // Transparent parts are seen over white, as a viewer shows them: the exported codes
    // have a transparent margin, which would turn black if the alpha were dropped. The
    // grey levels are packed in place into the first half of the buffer.
    unsigned char* p = picture.pixels.get();
    const std::size_t count =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned grey = p[2 * i], alpha = p[2 * i + 1];
      p[i] = static_cast<unsigned char>((grey * alpha + 255u * (255u - alpha) + 127u) / 255u);
    }
  }
  return {std::move(picture), ""};
}

}  // namespace quorvane::qrcode
