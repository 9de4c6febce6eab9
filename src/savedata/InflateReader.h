// A zlib inflater that pulls its compressed input from a byte source.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/files.h"

namespace savedata {

class InflateReader {
 public:
  // Input is pulled in pieces of this size, so what a body holds after the
  // bytes asked for costs at most one piece.
  static constexpr std::size_t kInputPiece = 64 * 1024;

  explicit InflateReader(platform::ByteSource& source);
  ~InflateReader();
  InflateReader(const InflateReader&) = delete;
  InflateReader& operator=(const InflateReader&) = delete;

  // Whether the inflater could be started.
  bool Ok() const { return ready_; }

  // Inflates up to size bytes into out and stores the count in produced.
  // Gives false when the stream could not deliver all of them: it ended, was
  // damaged (a wrong checksum counts once it is reached), or its input ran
  // out. Once false, every later read gives false.
  bool Read(void* out, std::size_t size, std::size_t& produced);

  // Inflates exactly size bytes into out, or fails.
  bool ReadExact(void* out, std::size_t size) {
    std::size_t produced = 0;
    return Read(out, size, produced);
  }

 private:
  platform::ByteSource& source_;
  z_stream stream_{};
  std::unique_ptr<Bytef[]> input_;
  bool ready_ = false;
  bool ended_ = false;  // end of stream, damage, or no more input
};

}  // namespace savedata
