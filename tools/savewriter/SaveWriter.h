// Builds save files byte by byte, well-formed or damaged on purpose.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace savewriter {

using Bytes = std::vector<std::uint8_t>;

// Appends little-endian fields to a byte vector.
class ByteWriter {
 public:
  ByteWriter& U8(std::uint8_t v);
  ByteWriter& U16(std::uint16_t v);
  ByteWriter& U32(std::uint32_t v);
  ByteWriter& I32(std::int32_t v) { return U32(std::uint32_t(v)); }
  ByteWriter& U64(std::uint64_t v);
  ByteWriter& Fill(std::size_t count, std::uint8_t value = 0);
  ByteWriter& Raw(const Bytes& bytes);
  ByteWriter& Raw(const std::string& bytes);
  ByteWriter& Utf16(const std::u16string& text);
  Bytes& Data() { return bytes_; }

 private:
  Bytes bytes_;
};

struct ScreenshotContent {
  std::int32_t Width = 0;
  std::int32_t Height = 0;  // positive: top row first
  // Stated pixel byte count; by default Width * |Height| * 4.
  std::optional<std::uint32_t> PixelDataSize;
  Bytes Pixels;              // written after the 55-byte head, as given
  std::size_t Trailing = 0;  // uninterpreted bytes after the pixels
  // Stated block length; by default the true one.
  std::optional<std::uint32_t> BlockSize;
};

// A whole save, with knobs for the damage the tests need.
struct SaveContent {
  std::u16string Name;
  std::optional<std::uint16_t> NameLength;  // by default 2 * Name.size()
  std::uint64_t DateTime = 0;               // FILETIME value
  std::string World;
  std::optional<std::uint16_t> WorldLength;
  std::optional<ScreenshotContent> Screenshot;  // none: a bare 55-byte head of zeros
  std::uint64_t PlayTime = 0;
  std::uint32_t Chapter = 0;
  std::uint32_t ProgressSize = 12;   // stated; at least 12 bytes are written when >= 12
  std::size_t ProgressWritten = 12;  // bytes actually written in the block
  Bytes Tail;                        // body bytes after the progress block
};

// Pixels of a gradient with some noise, which compress about as well as a
// real screenshot. Seeded, so that the same call gives the same bytes.
Bytes GradientPixels(std::int32_t width, std::int32_t height, std::uint32_t seed);

// The decompressed body.
Bytes BuildBody(const SaveContent& save);

// A zlib stream of body (window bits 15).
Bytes Compress(const Bytes& body, int level = 6);

// The 28-byte header with dataOffset, padded to dataOffset, then compressed.
Bytes BuildFile(const Bytes& compressed, std::uint32_t dataOffset = 28, std::uint8_t headerFill = 0xA5);

// BuildFile(Compress(BuildBody(save))).
Bytes BuildSave(const SaveContent& save, int level = 6);

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);

// The save the tests take as the whole: every field present, name "Harbour",
// time stamp 2026-03-14 15:09:26 UTC, world "Norrhall", a 3 x 2 screenshot of
// GradientPixels(3, 2, 5), 93,784 seconds of play, chapter 7.
SaveContent FullSampleSave();

// A realistic save for generated folders: a name, a time stamp, a world, a
// gradient screenshot of the given size, progress values and a tail.
SaveContent SampleSave(std::uint32_t index, std::int32_t width, std::int32_t height, std::size_t tail = 0);

}  // namespace savewriter
