// What every platform's bitmap does alike; the pixel memory is each
// platform's own (AllocatePixels, FreePixels).
#include "platform/bitmap.h"

#include <cstring>

#include "platform/bitmap_memory.h"

namespace platform {

std::unique_ptr<TBitmap> TBitmap::Create(std::int32_t width, std::int64_t dibHeight) {
  if (width <= 0 || width > kMaxWidth || dibHeight == 0) return nullptr;
  const std::uint64_t rows = dibHeight < 0 ? std::uint64_t(-dibHeight) : std::uint64_t(dibHeight);
  // Rows above kMaxSize could overflow even 64 bits; none fits anyway.
  if (rows > kMaxSize || PixelBytes(width, dibHeight) > kMaxSize) return nullptr;
  const std::size_t size = std::size_t(PixelBytes(width, dibHeight));
  std::uint8_t* pixels = AllocatePixels(size);
  if (!pixels) return nullptr;
  return std::unique_ptr<TBitmap>(new TBitmap(width, std::int32_t(rows), dibHeight < 0, size, pixels));
}

TBitmap::TBitmap(std::int32_t width, std::int32_t height, bool topDown, std::size_t size, std::uint8_t* pixels)
    : width_(width), height_(height), topDown_(topDown), size_(size), pixels_(pixels) {}

TBitmap::~TBitmap() { FreePixels(pixels_, size_); }

}  // namespace platform
