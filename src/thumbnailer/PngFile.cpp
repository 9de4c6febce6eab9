#include "thumbnailer/PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace thumbnailer {

namespace {

// libpng's simplified interface: no callbacks and no longjmp through our
// frames; errors come back as a zero result.
bool EncodePng(const TRgbImage& image, std::vector<std::uint8_t>& encoded) {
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
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&description, nullptr, &size, 0, image.Pixels.data(), stride, nullptr)) return false;
  encoded.resize(size);
  const bool written =
      png_image_write_to_memory(&description, encoded.data(), &size, 0, image.Pixels.data(), stride, nullptr);
  png_image_free(&description);
  encoded.resize(size);
  return written;
}

}  // namespace

bool WritePng(const TRgbImage& image, const std::string& path) {
  if (image.Width <= 0 || image.Height <= 0) return false;
  std::vector<std::uint8_t> encoded;
  if (!EncodePng(image, encoded)) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(encoded.data(), 1, encoded.size(), file) == encoded.size();
  if (std::fclose(file) == 0 && written) return true;
  std::remove(path.c_str());
  return false;
}

}  // namespace thumbnailer
