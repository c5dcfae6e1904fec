#pragma once
// Retouched copies of a grey picture that the code readers read better than the picture
// itself: a half-size copy smooths grain and speckles and straightens steep angles into
// fewer pixels; a sharpened copy restores the edges of a picture out of focus.
#include "qrcode/picture.h"

namespace quorvane::qrcode {

// Each pixel the mean of a 2 × 2 block (an odd last row or column is dropped). Empty
// pixels when the picture is smaller than 2 × 2 or memory runs out.
GreyPicture HalfSize(const GreyPicture& picture);

// An unsharp mask: each pixel pushed away from the mean of its neighbourhood (a few
// pixels across) by twice the difference. Empty pixels when memory runs out.
GreyPicture Sharpened(const GreyPicture& picture);

}  // namespace quorvane::qrcode
