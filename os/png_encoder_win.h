// Encodes a bitmap as PNG file bytes with the system's own encoder (WIC). The calling thread
// must have COM initialised.
#pragma once

#include <optional>

#include "base/bytes.h"
#include "image/bitmap.h"

namespace lanxi {

// nullopt for an empty bitmap or when the system's encoder fails.
std::optional<Bytes> EncodePng(const Bitmap& picture);

}  // namespace lanxi
