#include "thumbnailer/PngFile.h"

#include <png.h>

#include <cstring>

namespace thumbnailer {

// libpng's simplified interface: no callbacks and no longjmp through our
// frames; errors come back as a zero result. The buffer is made as large as
// the PNG can possibly be, so that the picture is compressed only once.
std::vector<std::uint8_t> EncodePng(const TRgbImage& image) {
  std::vector<std::uint8_t> encoded;
  if (image.Width <= 0 || image.Height <= 0) return encoded;
  png_image description;
  std::memset(&description, 0, sizeof description);
  description.version = PNG_IMAGE_VERSION;
  description.width = png_uint_32(image.Width);
  description.height = png_uint_32(image.Height);
  description.format = PNG_FORMAT_RGB;
  // Fast: no row filters and light compression. The file manager reads the
  // PNG once and keeps its own copy in its cache; encoding harder would cost
  // more than reading the save.
  description.flags = PNG_IMAGE_FLAG_FAST;
  const png_int_32 stride = png_int_32(image.Width) * 3;
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(description);
  encoded.resize(size);
  const bool written =
      png_image_write_to_memory(&description, encoded.data(), &size, 0, image.Pixels.data(), stride, nullptr) != 0;
  png_image_free(&description);
  encoded.resize(written ? size : 0);
  return encoded;
}

}  // namespace thumbnailer
