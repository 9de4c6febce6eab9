#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform {

namespace {
std::atomic<TReadHold*> readHold{nullptr};
}  // namespace

void SetReadHold(TReadHold* hold) { readHold.store(hold); }

TReadHold* ReadHoldFor(const TNativeString& name) {
  TReadHold* hold = readHold.load(std::memory_order_relaxed);
  return hold && hold->Chooses(name) ? hold : nullptr;
}

std::int64_t TMemorySource::Read(void* buffer, std::size_t size) {
  const std::size_t n = std::min(size, size_ - offset_);
  if (n) std::memcpy(buffer, data_ + offset_, n);
  offset_ += n;
  return std::int64_t(n);
}

}  // namespace platform
