#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <utility>

namespace platform {

namespace {
std::atomic<TReadHold*> readHold{nullptr};
}  // namespace

void SetReadHold(TReadHold* hold) { readHold.store(hold); }

TReadHold* ReadHoldFor(const TNativeString& name) {
  TReadHold* hold = readHold.load(std::memory_order_relaxed);
  return hold && hold->Chooses(name) ? hold : nullptr;
}

// The system's part is the finder of a folder opened already; holding the
// folder is the same everywhere.
TFileFinder::TFileFinder(const TNativeString& dir, const char* extension)
    : TFileFinder(std::make_unique<TFolder>(dir), extension) {}

TFileFinder::TFileFinder(std::unique_ptr<TFolder> folder, const char* extension) : TFileFinder(*folder, extension) {
  owned_ = std::move(folder);
}

std::int64_t TMemorySource::Read(void* buffer, std::size_t size) {
  const std::size_t n = std::min(size, size_ - offset_);
  if (n) std::memcpy(buffer, data_ + offset_, n);
  offset_ += n;
  return std::int64_t(n);
}

}  // namespace platform
