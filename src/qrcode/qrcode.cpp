/*
 * Turns a picture file chosen by the user into the text of its QR code. SelectQrcode gets the path
 * and passes it to DecodeFile, which holds one of the shared decode slots while the picture is
 * loaded and ReadCode tries the readers on it. Failures travel as text in Decoded::error until
 * SelectQrcode prints them and returns an empty string.
 */
#include "qrcode/qrcode.h"

#include <cstdio>
#include <exception>
#include <semaphore>

#include "qrcode/picture.h"
#include "qrcode/readers.h"
#include "qrcode/retouch.h"
#include "utils/files.h"

namespace quorvane::qrcode {
namespace {

// Taken for the whole of a decode, from reading the file to the last reader.
std::counting_semaphore<kMaxConcurrentDecodes> decodeSlots(kMaxConcurrentDecodes);

// Ties a slot to a scope, so that early returns and exceptions give it back too.
struct SlotHolder {
  SlotHolder() { decodeSlots.acquire(); }
  ~SlotHolder() { decodeSlots.release(); }
  SlotHolder(const SlotHolder&) = delete;
  SlotHolder& operator=(const SlotHolder&) = delete;
};

constexpr long long kMaxSharpenedPixels = 4'000'000;

void printLine(const std::string& line) {
  const std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

Decoded ReadCode(GreyPicture& picture, Readers readers) {
  std::string error;
  // Runs the chosen readers over one copy. The captured error keeps the first reader's message
  // from the first picture, so later failures on retouched copies do not replace it.
  auto read = [&](GreyPicture& p) -> Decoded {
    if (!p.pixels) return {"", "out of memory"};
    if (readers & kZXingReader) {
      Decoded d = ReadWithZXing(p);
      if (d.error.empty()) return d;
      if (error.empty()) error = d.error;
    }
    if (readers & kZbarReader) {
      Decoded d = ReadWithZbar(p);
      if (d.error.empty()) return d;
      if (error.empty()) error = d.error;
    }
    return {"", error};
  };
  if (Decoded d = read(picture); d.error.empty()) return d;
  // A picture under 2 × 2, or a lack of memory, gives no half copy; the search then goes on.
  if (GreyPicture half = HalfSize(picture); half.pixels) {
    if (Decoded d = read(half); d.error.empty()) return d;
  }
  // Sharpening pays off for small pictures of soft codes; on large photos it costs more
  // than a second and the blur it undoes spans more pixels than its reach.
  if (static_cast<long long>(picture.width) * picture.height <= kMaxSharpenedPixels) {
    GreyPicture sharp = Sharpened(picture);
    if (Decoded d = read(sharp); d.error.empty()) return d;
  }
  return {"", error.empty() ? "no QR code found in the image" : error};
}

Decoded DecodeFile(const std::string& path) {
  // Declared outside the try block, so the picture inside is freed before the slot is released and
  // the memory bound holds.
  SlotHolder slot;
  try {
    PictureRead read = ReadPicture(path);
    if (!read.error.empty()) return {"", std::move(read.error)};
    Decoded decoded = ReadCode(read.picture);
    if (!decoded.error.empty()) decoded.error = "qrcode: " + decoded.error;
    return decoded;
  } catch (const std::exception& e) {  // the readers' allocations
    return {"", std::string("qrcode: ") + e.what()};
  }
}

std::string QRCode::SelectQrcode() const {
  const std::string path = files_.OpenSelectFileDialog("选择二维码图片");
  if (path.empty()) return "";
  Decoded decoded = DecodeFile(path);
  if (!decoded.error.empty()) {
    printLine(decoded.error);
    return "";
  }
  // A member of a local is not moved implicitly on return, hence the explicit move.
  return std::move(decoded.text);
}

void Bind(bridge::Registry& registry, QRCode& service) {
  registry.Bind("qrcode", "QRCode", "SelectQrcode", &QRCode::SelectQrcode, service);
}

}  // namespace quorvane::qrcode
