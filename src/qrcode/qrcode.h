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
