#include <cstdlib>
#include <cstring>

#include "platform/bitmap.h"

namespace platform {

std::unique_ptr<TBitmap> TBitmap::Create(std::int32_t width, std::int64_t dibHeight) {
  if (width <= 0 || dibHeight == 0) return nullptr;
  const std::uint64_t rows = dibHeight < 0 ? std::uint64_t(-dibHeight) : std::uint64_t(dibHeight);
  const std::uint64_t stride = std::uint64_t(width) * 4;
  if (rows > kMaxSize / stride) return nullptr;
  const std::size_t size = std::size_t(stride * rows);
  // calloc gives the zero-filled memory a fresh DIB section has, and on Linux
  // touches no page until it is written.
  auto* pixels = static_cast<std::uint8_t*>(std::calloc(size, 1));
  if (!pixels) return nullptr;
  return std::unique_ptr<TBitmap>(
      new TBitmap(width, std::int32_t(rows), dibHeight < 0, size, pixels, nullptr));
}

TBitmap::TBitmap(std::int32_t width, std::int32_t height, bool topDown, std::size_t size,
                 std::uint8_t* pixels, void* handle)
    : width_(width), height_(height), topDown_(topDown), size_(size), pixels_(pixels), handle_(handle) {}

TBitmap::~TBitmap() { std::free(pixels_); }

std::unique_ptr<TBitmap> TBitmap::Copy() const {
  auto* pixels = static_cast<std::uint8_t*>(std::malloc(size_));
  if (!pixels) return nullptr;
  std::memcpy(pixels, pixels_, size_);
  return std::unique_ptr<TBitmap>(new TBitmap(width_, height_, topDown_, size_, pixels, nullptr));
}

}  // namespace platform
