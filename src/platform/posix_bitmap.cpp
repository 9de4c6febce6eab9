#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/bitmap_memory.h"

namespace platform {

namespace {

// Pixel memory of at least one huge page is mapped on its own and offered
// huge pages, which the kernel fills in far fewer and cheaper page faults
// than small ones: a 1920 x 1080 screenshot takes four instead of about two
// thousand. Smaller memory comes from the heap.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// AddressSanitizer watches heap memory only: its builds keep every bitmap on
// the heap, so that a write past a large bitmap is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLargeBitmaps = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapLargeBitmaps = false;
#else
constexpr bool kMapLargeBitmaps = true;
#endif
#else
constexpr bool kMapLargeBitmaps = true;
#endif

bool IsMapped(std::size_t size) { return kMapLargeBitmaps && size >= kHugePage; }

}  // namespace

// Zero-filled memory that touches no page until it is written, as a fresh
// DIB section is.
std::uint8_t* AllocatePixels(std::size_t size) {
  if (!IsMapped(size)) return static_cast<std::uint8_t*>(std::calloc(size, 1));
  // Mapped one huge page longer, then cut to start on a huge-page boundary,
  // where the kernel can place huge pages.
  const std::size_t pageSize = std::size_t(sysconf(_SC_PAGESIZE));
  const std::size_t kept = (size + pageSize - 1) / pageSize * pageSize;
  void* mapped = mmap(nullptr, kept + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto* base = static_cast<std::uint8_t*>(mapped);
  const std::size_t head = (kHugePage - reinterpret_cast<std::uintptr_t>(base) % kHugePage) % kHugePage;
  if (head) munmap(base, head);
  munmap(base + head + kept, kHugePage - head);
  std::uint8_t* pixels = base + head;
  // Whole huge pages only: the rest stays on small pages, so that a bitmap
  // never takes more memory than its size. Without huge pages (switched off,
  // or none free) this changes nothing.
  madvise(pixels, size / kHugePage * kHugePage, MADV_HUGEPAGE);
  return pixels;
}

void FreePixels(std::uint8_t* pixels, std::size_t size) {
  if (!IsMapped(size))
    std::free(pixels);
  else
    munmap(pixels, size);
}

}  // namespace platform
