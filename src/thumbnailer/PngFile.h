// Encoding a thumbnail as a PNG file.
#pragma once

#include <cstdint>
#include <vector>

#include "thumbnailer/Thumbnail.h"

namespace thumbnailer {

// image as an 8-bit RGB PNG file, encoded once into memory; empty when the
// image has no pixels or cannot be encoded.
std::vector<std::uint8_t> EncodePng(const TRgbImage& image);

}  // namespace thumbnailer
