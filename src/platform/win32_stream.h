// A stream the Windows shell hands to a handler, as a source that the save
// reader reads a whole file from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files.h"

struct IStream;

namespace platform {

// Reads and positions stream, which must outlive the source; the source
// takes no reference of its own.
class TStreamSource final : public TSeekableSource {
 public:
  explicit TStreamSource(IStream& stream) : stream_(stream) {}
  std::int64_t Read(void* buffer, std::size_t size) override;
  bool Seek(std::uint64_t offset) override;

 private:
  IStream& stream_;
};

}  // namespace platform
