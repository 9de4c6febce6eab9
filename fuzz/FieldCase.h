// The choices of one run of the field fuzz target: the save's fields, how
// its body is compressed, how the stream is damaged and how its bytes
// arrive. Decode turns any fuzzer input into a case; Encode gives an input
// that decodes to the case, for the seed corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzcase {

using Bytes = std::vector<std::uint8_t>;

struct TCase {
  // Texts: a length as stored, and a pattern that fills it.
  std::uint16_t NameLength = 0;  // bytes; odd values leave a byte over
  std::uint8_t NamePattern = 0;
  std::uint64_t Stamp = 0;
  std::uint16_t WorldLength = 0;
  std::uint8_t WorldPattern = 0;

  // Screenshot block: head fields, the pixel bytes written, trailing bytes,
  // and a stated block length that may lie (0 = the true one).
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::uint32_t PixelDataSize = 0;
  std::uint32_t PixelsWritten = 0;  // at most kMaxPixelsWritten
  std::uint8_t PixelPattern = 0;    // even: noise, odd: a run of one value
  std::uint16_t ScreenshotTrailing = 0;
  std::uint32_t ScreenshotBlockSize = 0;  // 0: the true length

  // Progress block: stated length and bytes written, then the tail.
  std::uint32_t ProgressSize = 12;
  std::uint16_t ProgressWritten = 12;
  std::uint64_t PlayTime = 0;
  std::uint32_t Chapter = 0;
  std::uint32_t TailLength = 0;  // at most kMaxTail

  // Compression.
  std::uint8_t Level = 6;        // 0 to 9
  std::uint8_t WindowBits = 15;  // 9 to 15
  std::uint8_t MemLevel = 8;     // 1 to 9
  std::uint8_t Strategy = 0;     // Z_DEFAULT_STRATEGY .. Z_FIXED
  struct TFlush {
    std::uint32_t At = 0;   // body offset, taken modulo the body's size
    std::uint8_t Kind = 0;  // Z_PARTIAL_FLUSH, Z_SYNC_FLUSH, Z_FULL_FLUSH or Z_BLOCK
  };
  std::vector<TFlush> Flushes;  // at most kMaxFlushes

  // Damage, each when its flag is set: the trailer's bits flipped, the
  // stream cut at an offset, one byte changed, the source failing from an
  // offset on. Offsets are taken modulo the stream's length plus one.
  bool WrongTrailer = false;
  bool Cut = false;
  std::uint32_t CutAt = 0;
  bool Corrupt = false;
  std::uint32_t CorruptAt = 0;
  std::uint8_t CorruptXor = 1;  // never 0
  bool ReadError = false;
  std::uint32_t ReadErrorAt = 0;

  // The most bytes each read of the source gives, used in turn.
  std::vector<std::uint32_t> ReadSizes;  // 1 to kMaxReadSizes entries, each at least 1
};

inline constexpr std::uint32_t kMaxPixelsWritten = 192u << 10;
inline constexpr std::uint32_t kMaxTail = 64u << 10;
inline constexpr std::size_t kMaxFlushes = 8;
inline constexpr std::size_t kMaxReadSizes = 8;

TCase Decode(const std::uint8_t* data, std::size_t size);
Bytes Encode(const TCase& c);

// The decompressed body the case describes.
Bytes BuildBody(const TCase& c);

// The body compressed as the case says, before any damage; empty when zlib
// refuses the settings.
Bytes Compress(const TCase& c, const Bytes& body);

// The stream with the case's damage applied (trailer, byte, cut).
Bytes Damage(const TCase& c, Bytes stream);

}  // namespace fuzzcase
