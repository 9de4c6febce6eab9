// Pixel memory of the process's own, not a DIB section: a process has at
// most 10,000 GDI objects (Wine some 65,000), fewer than the screenshots of
// a large folder, and the window makes the one DIB it shows from these
// pixels.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdlib>

#include "platform/bitmap_memory.h"

namespace platform {

namespace {

// Memory of a megabyte or more is reserved from the system on its own: its
// pages come zero-filled and take no memory until they are written, as a
// fresh DIB section's. Smaller memory comes from the heap.
constexpr std::size_t kOwnPages = std::size_t(1) << 20;

}  // namespace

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

}  // namespace platform
