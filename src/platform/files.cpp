#include "platform/files.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::int64_t TMemorySource::Read(void* buffer, std::size_t size) {
  const std::size_t n = std::min(size, size_ - offset_);
  if (n) std::memcpy(buffer, data_ + offset_, n);
  offset_ += n;
  return std::int64_t(n);
}

}  // namespace platform
