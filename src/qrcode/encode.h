#pragma once
// QR code pictures for the command line: the window's page draws its code in the page
// (a canvas); a terminal has none, so the back end draws the same picture: a 1024 x 1024
// code area in black on white inside a transparent quiet zone of 10 pixels.
#include <string>

namespace quorvane::qrcode {

// Writes the PNG picture of the code of text (UTF-8) at the error correction level "L",
// "M", "Q" or "H" to path, replacing the file atomically. Returns "" or why it failed (a
// text too long for the largest code, an unwritable path). The text is written as UTF-8
// bytes with the ECI mark that names UTF-8, which takes a few bits of the capacity.
std::string WritePng(const std::string& text, const std::string& level, const std::string& path);

}  // namespace quorvane::qrcode
