#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstring>

#include "platform/bitmap.h"

namespace platform {

std::unique_ptr<TBitmap> TBitmap::Create(std::int32_t width, std::int64_t dibHeight) {
  if (width <= 0 || width > kMaxWidth || dibHeight == 0) return nullptr;
  const std::uint64_t rows = dibHeight < 0 ? std::uint64_t(-dibHeight) : std::uint64_t(dibHeight);
  const std::uint64_t stride = std::uint64_t(width) * 4;
  if (rows > kMaxSize / stride) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = LONG(dibHeight);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!handle) return nullptr;
  if (!bits) {
    DeleteObject(handle);
    return nullptr;
  }
  return std::unique_ptr<TBitmap>(new TBitmap(width, std::int32_t(rows), dibHeight < 0, std::size_t(stride * rows),
                                              static_cast<std::uint8_t*>(bits), handle));
}

TBitmap::TBitmap(std::int32_t width, std::int32_t height, bool topDown, std::size_t size, std::uint8_t* pixels,
                 void* handle)
    : width_(width), height_(height), topDown_(topDown), size_(size), pixels_(pixels), handle_(handle) {}

TBitmap::~TBitmap() {
  if (handle_) DeleteObject(static_cast<HBITMAP>(handle_));
}

std::unique_ptr<TBitmap> TBitmap::Copy() const {
  auto copy = Create(width_, topDown_ ? -std::int64_t(height_) : std::int64_t(height_));
  if (copy) std::memcpy(copy->pixels_, pixels_, size_);
  return copy;
}

}  // namespace platform
