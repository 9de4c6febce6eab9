// Writing a thumbnail as a PNG file.
#pragma once

#include <string>

#include "thumbnailer/Thumbnail.h"

namespace thumbnailer {

// Writes image to path as an 8-bit RGB PNG. The file is encoded in memory
// first, so that a failure leaves no file behind, and a file cut short by
// a failed write is removed. Gives whether the whole file was written.
bool WritePng(const TRgbImage& image, const std::string& path);

}  // namespace thumbnailer
