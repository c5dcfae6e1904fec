#pragma once
// The QRCode bound service: the user picks an image file and the content of the QR code
// in it comes back as text.
#include <string>

#include "bridge/registry.h"

namespace quorvane::utils {
class Files;
}

namespace quorvane::qrcode {

// The content of the one QR code in an image file (PNG or JPEG), or why there is none.
struct Decoded {
  std::string text;
  std::string error;  // empty on success
};

// At most this many files are decoded at once, whatever the number of calls in flight;
// the others wait their turn. With the budget of one picture (kMaxDecodeBytes in
// picture.h, 400 MiB) this bounds decoding to 800 MiB of memory at any moment.
inline constexpr int kMaxConcurrentDecodes = 2;

// Reads the picture (regular files only, PNG or JPEG, within the memory budget), then
// its code: ZXing first, zbar when ZXing reads nothing, each also on retouched copies.
Decoded DecodeFile(const std::string& path);

class QRCode {
 public:
  // The picture is chosen through the Files service's open dialog.
  explicit QRCode(const utils::Files& files) : files_(files) {}

  // Asks for an image file and returns the content of its QR code; "" when the dialog
  // was cancelled or nothing could be decoded (the reason goes to standard output).
  std::string SelectQrcode() const;

 private:
  const utils::Files& files_;
};

void Bind(bridge::Registry& registry, QRCode& service);

}  // namespace quorvane::qrcode
