// The memory a save block is copied into before it is parsed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "savedata/InflateReader.h"

namespace savedata {

// A byte buffer that grows with the bytes actually copied into it, never to
// a length a file merely states.
class BlockBuffer {
 public:
  BlockBuffer() = default;
  ~BlockBuffer() { std::free(data_); }
  BlockBuffer(const BlockBuffer&) = delete;
  BlockBuffer& operator=(const BlockBuffer&) = delete;

  // Replaces the contents with exactly length bytes inflated from reader.
  // Fails for a length of 0, a length above limit, a stream that ends or
  // breaks first, or memory that cannot be had; the bytes that did arrive
  // stay in the buffer.
  bool CopyFrom(InflateReader& reader, std::uint32_t length, std::uint32_t limit);

  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }

 private:
  bool Reserve(std::size_t capacity);

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace savedata
