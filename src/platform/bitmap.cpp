// What every platform's bitmap does alike; the pixel memory is each
// platform's own (AllocatePixels, FreePixels).
#include "platform/bitmap.h"

#include <cstring>

#include "platform/bitmap_memory.h"

namespace platform {

std::unique_ptr<TBitmap> TBitmap::Create(std::int32_t width, std::int64_t rows, TRowOrder order) {
  if (width <= 0 || width > kMaxWidth || rows <= 0) return nullptr;
  // Rows above kMaxSize could overflow even 64 bits; none fits anyway.
  if (rows > std::int64_t(kMaxSize) || PixelBytes(width, rows) > kMaxSize) return nullptr;
  const std::size_t size = std::size_t(PixelBytes(width, rows));
  std::uint8_t* pixels = AllocatePixels(size);
  if (!pixels) return nullptr;
  return std::unique_ptr<TBitmap>(new TBitmap(width, std::int32_t(rows), order == TRowOrder::TopDown, size, pixels));
}

std::unique_ptr<TBitmap> TBitmap::Create(std::int32_t width, std::int64_t dibHeight) {
  // Bounded first, so that the negation below cannot overflow.
  if (dibHeight < -std::int64_t(kMaxSize) || dibHeight > std::int64_t(kMaxSize)) return nullptr;
  return dibHeight < 0 ? Create(width, -dibHeight, TRowOrder::TopDown) : Create(width, dibHeight, TRowOrder::BottomUp);
}

TBitmap::TBitmap(std::int32_t width, std::int32_t height, bool topDown, std::size_t size, std::uint8_t* pixels)
    : width_(width), height_(height), topDown_(topDown), size_(size), pixels_(pixels) {}

TBitmap::~TBitmap() { FreePixels(pixels_, size_); }

}  // namespace platform
