#pragma once
// The two QR code readers over a grey picture, and the order in which `DecodeFile` asks
// them; the tests count what each reads on its own.
#include "qrcode/picture.h"
#include "qrcode/qrcode.h"

namespace quorvane::qrcode {

// ZXing with every option and binariser it has, on the picture and on its negative.
// Its results carry the code's own error correction and format checks.
Decoded ReadWithZXing(GreyPicture& picture);

// zbar, also on the negative. Only a text that is valid UTF-8 counts as a read.
Decoded ReadWithZbar(const GreyPicture& picture);

enum Readers : unsigned { kZXingReader = 1, kZbarReader = 2, kBothReaders = 3 };

// The content of the code, asking the chosen readers in turn: first the picture as it
// is, then its half-size and its sharpened copies; ZXing before zbar at each step. The
// first text read is the answer, so two readers never compete over one picture.
Decoded ReadCode(GreyPicture& picture, Readers readers = kBothReaders);

}  // namespace quorvane::qrcode
