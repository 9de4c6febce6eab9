/*
 * Inflates a block into memory that grows only as bytes really arrive, so a falsely large length
 * fails before much is reserved.
 */
#include "savedata/BlockBuffer.h"

#include <algorithm>

namespace savedata {

namespace {
// First reservation for a block; it doubles from there as bytes arrive.
constexpr std::size_t kFirstReservation = 64 * 1024;
}  // namespace

bool BlockBuffer::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return true;
  void* grown = std::realloc(data_, capacity);
  // On failure realloc leaves the old block allocated, so data_ must go on pointing to it.
  if (!grown) return false;
  data_ = static_cast<std::uint8_t*>(grown);
  capacity_ = capacity;
  return true;
}

bool BlockBuffer::CopyFrom(InflateReader& reader, std::uint32_t length, std::uint32_t limit) {
  size_ = 0;
  if (length == 0 || length > limit) return false;
  std::size_t capacity = std::min<std::size_t>(length, std::max(capacity_, kFirstReservation));
  while (size_ < length) {
    if (!Reserve(capacity)) return false;
    std::size_t produced = 0;
    const bool complete = reader.Read(data_ + size_, capacity - size_, produced);
    size_ += produced;
    if (!complete) return false;
    // A 200 KiB block in a new buffer takes capacities of 64, 128, then 200 KiB.
    capacity = std::min<std::size_t>(length, capacity * 2);
  }
  return true;
}

}  // namespace savedata
