// Pixel memory of the process's own, not a DIB section: a process has at
// most 10,000 GDI objects (Wine some 65,000), fewer than the screenshots of
// a large folder, and the window makes the one DIB it shows from these
// pixels.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/bitmap.h"

namespace platform {

namespace {

// Memory of a megabyte or more is reserved from the system on its own: its
// pages come zero-filled and take no memory until they are written, as a
// fresh DIB section's. Smaller memory comes from the heap.
constexpr std::size_t kOwnPages = std::size_t(1) << 20;

std::uint8_t* AllocatePixels(std::size_t size) {
  if (size < kOwnPages) return static_cast<std::uint8_t*>(std::calloc(size, 1));
  return static_cast<std::uint8_t*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void FreePixels(std::uint8_t* pixels, std::size_t size) {
  if (size < kOwnPages)
    std::free(pixels);
  else
    VirtualFree(pixels, 0, MEM_RELEASE);
}

}  // namespace

std::unique_ptr<TBitmap> TBitmap::Create(std::int32_t width, std::int64_t dibHeight) {
  if (width <= 0 || width > kMaxWidth || dibHeight == 0) return nullptr;
  const std::uint64_t rows = dibHeight < 0 ? std::uint64_t(-dibHeight) : std::uint64_t(dibHeight);
  const std::uint64_t stride = std::uint64_t(width) * 4;
  if (rows > kMaxSize / stride) return nullptr;
  const std::size_t size = std::size_t(stride * rows);
  std::uint8_t* pixels = AllocatePixels(size);
  if (!pixels) return nullptr;
  return std::unique_ptr<TBitmap>(new TBitmap(width, std::int32_t(rows), dibHeight < 0, size, pixels));
}

TBitmap::TBitmap(std::int32_t width, std::int32_t height, bool topDown, std::size_t size, std::uint8_t* pixels)
    : width_(width), height_(height), topDown_(topDown), size_(size), pixels_(pixels) {}

TBitmap::~TBitmap() { FreePixels(pixels_, size_); }

std::unique_ptr<TBitmap> TBitmap::Copy() const {
  std::uint8_t* pixels = AllocatePixels(size_);
  if (!pixels) return nullptr;
  std::memcpy(pixels, pixels_, size_);
  return std::unique_ptr<TBitmap>(new TBitmap(width_, height_, topDown_, size_, pixels));
}

}  // namespace platform
