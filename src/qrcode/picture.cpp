#include "qrcode/picture.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "utils/file/file.h"

// PNG files are read by stb_image, compiled here, private to this file, with its PNG
// decoder only; JPEG files by libjpeg(-turbo). Other formats are refused as unknown, and
// no decoder of theirs is reachable from a file a user picks.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MALLOC std::malloc
#define STBI_REALLOC std::realloc
#define STBI_FREE std::free
// The library rejects larger sides itself; the budget below is the real bound.
#define STBI_MAX_DIMENSIONS (1 << 16)
#include <stb_image.h>

// jpeglib.h uses FILE and size_t without including their headers.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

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

std::string tooLarge(const PictureHeader& header, std::size_t fileBytes) {
  const std::size_t need = EstimateDecodeBytes(header, fileBytes);
  if (need <= kMaxDecodeBytes) return "";
  return "image: " + std::to_string(header.width) + "x" + std::to_string(header.height) +
         " is too large to decode (needs about " + std::to_string(need >> 20) + " MiB, at most " +
         std::to_string(kMaxDecodeBytes >> 20) + " MiB)";
}

// A progressive file may hold any number of scans, and each one makes the decoder walk
// all of the picture's coefficients again: a small file of many thousands of scans would
// keep a call busy for minutes. Encoders write about ten.
constexpr int kMaxJpegScans = 500;

// libjpeg reports a fatal error through error_exit, which must not return: it jumps
// back to the decode with the library's message.
struct JpegErrors {
  jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it points here too
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = "";
};

struct JpegDecoder {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  jpeg_progress_mgr progress{};
};

[[noreturn]] void jpegFail(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  errors->manager.format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings (damaged or missing data, which the decoder fills in) are not printed: the
// picture is decoded as far as it goes, and the code readers judge what is left.
void jpegWarning(j_common_ptr, int) {}

void jpegProgress(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMaxJpegScans) return;
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxJpegScans);
  std::longjmp(errors->jump, 1);
}

// Decodes a JPEG file into `picture` as grey levels, after checking its header against
// the budget. libjpeg's errors jump back into this function, so no object with a
// destructor may be alive in it across a call into the library: the picture and the
// error text belong to the caller, and `d` is destroyed by the caller.
bool runJpeg(JpegDecoder& d, const unsigned char* bytes, std::size_t size, GreyPicture& picture,
             std::string& error) {
  jpeg_decompress_struct& info = d.info;
  info.err = jpeg_std_error(&d.errors.manager);
  d.errors.manager.error_exit = jpegFail;
  d.errors.manager.emit_message = jpegWarning;
  if (setjmp(d.errors.jump)) {
    error = std::string("image: ") + d.errors.message;
    return false;
  }
  jpeg_create_decompress(&info);
  d.progress.progress_monitor = jpegProgress;
  info.progress = &d.progress;
  jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);

  // The decoder's memory: one row group of each channel for a baseline file; every
  // coefficient of every channel, at its own resolution, for a progressive one.
  PictureHeader header;
  header.kind = PictureHeader::Kind::Jpeg;
  header.width = static_cast<int>(info.image_width);
  header.height = static_cast<int>(info.image_height);
  header.channels = info.num_components;
  // Channels in scans of their own are kept whole as well, until the last scan.
  header.progressive = info.progressive_mode || info.comps_in_scan < info.num_components;
  int hMax = 1, vMax = 1, samples = 0;
  for (int c = 0; c < info.num_components; ++c) {
    const jpeg_component_info& component = info.comp_info[c];
    hMax = std::max(hMax, component.h_samp_factor);
    vMax = std::max(vMax, component.v_samp_factor);
    samples += component.h_samp_factor * component.v_samp_factor;
  }
  header.samplesPerPixel = static_cast<double>(samples) / (hMax * vMax);
  if (error = tooLarge(header, size); !error.empty()) return false;

  // Grey comes straight from the luminance (or from RGB); CMYK, which libjpeg cannot turn
  // into grey, comes as CMYK and is converted row by row below.
  bool cmyk = false;
  switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      info.out_color_space = JCS_GRAYSCALE;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      info.out_color_space = JCS_CMYK;
      cmyk = true;
      break;
    default:
      error = "image: unsupported JPEG colour space";
      return false;
  }
  jpeg_start_decompress(&info);
  const JDIMENSION width = info.output_width;
  picture = NewGreyPicture(static_cast<int>(width), static_cast<int>(info.output_height));
  if (!picture.pixels) {
    error = "image: out of memory";
    return false;
  }
  // Freed with the decoder.
  JSAMPARRAY cmykRow = cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info),
                                                        JPOOL_IMAGE, width * 4, 1)
                            : nullptr;
  while (info.output_scanline < info.output_height) {
    unsigned char* out = picture.pixels.get() + std::size_t{info.output_scanline} * width;
    if (!cmyk) {
      JSAMPROW rows[] = {out};
      jpeg_read_scanlines(&info, rows, 1);
      continue;
    }
    jpeg_read_scanlines(&info, cmykRow, 1);
    // Adobe's CMYK files store each ink inverted (255 is no ink): the colour is ink ×
    // black, then its luminance.
    const JSAMPLE* p = cmykRow[0];
    for (JDIMENSION x = 0; x < width; ++x, p += 4) {
      const unsigned k = p[3];
      const unsigned r = (p[0] * k + 127) / 255, g = (p[1] * k + 127) / 255,
                     b = (p[2] * k + 127) / 255;
      out[x] = static_cast<unsigned char>((r * 77 + g * 150 + b * 29) >> 8);
    }
  }
  return true;
}

PictureRead decodeJpeg(const std::string& file) {
  PictureRead read;
  auto d = std::make_unique<JpegDecoder>();
  if (!runJpeg(*d, reinterpret_cast<const unsigned char*>(file.data()), file.size(), read.picture,
               read.error)) {
    read.picture.pixels.reset();
  }
  jpeg_destroy_decompress(&d->info);
  return read;
}

}  // namespace

std::size_t EstimateDecodeBytes(const PictureHeader& h, std::size_t fileBytes) {
  const double pixels = static_cast<double>(h.width) * h.height;
  double perPixel = 0;
  if (h.kind == PictureHeader::Kind::Jpeg) {
    // The grey output, and for a progressive file every coefficient of every channel at
    // its own resolution (two bytes each); a baseline file is decoded a row group at a
    // time.
    perPixel = (h.progressive ? 2 * h.samplesPerPixel : 0) + 1;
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

  static constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return decodeJpeg(file);
  if (file.size() < sizeof kPngSignature ||
      std::memcmp(bytes, kPngSignature, sizeof kPngSignature) != 0) {
    return {{}, "image: unknown image type"};
  }

  PictureHeader header;
  if (!stbi_info_from_memory(bytes, size, &header.width, &header.height, &header.channels)) {
    return {{}, failure("unknown format")};
  }
  header.kind = PictureHeader::Kind::Png;
  header.bytesPerSample = stbi_is_16_bit_from_memory(bytes, size) ? 2 : 1;
  if (std::string refused = tooLarge(header, file.size()); !refused.empty()) return {{}, refused};

  // Grey and alpha, as the picture may be transparent in places.
  GreyPicture picture;
  int channels = 0;
  picture.pixels.reset(
      stbi_load_from_memory(bytes, size, &picture.width, &picture.height, &channels, 2));
  if (!picture.pixels) return {{}, failure("cannot decode")};
  std::string().swap(file);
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
  return {std::move(picture), ""};
}

}  // namespace quorvane::qrcode
