/*
 * Turns a description of a save into the bytes of a file. BuildBody lays out the fields through
 * ByteWriter, Compress makes a zlib stream of them, BuildFile puts the header in front, and
 * WriteFile stores the result. Lengths stated in the file can be set apart from the data really
 * written, which is how damaged saves are made. The sample functions and GradientPixels derive
 * everything from their arguments, so equal calls give equal bytes.
 */
#include "SaveWriter.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace savewriter {

ByteWriter& ByteWriter::U8(std::uint8_t v) {
  bytes_.push_back(v);
  return *this;
}
// Low byte first: 0x1234 becomes 34 12. The wider writers split their value into halves and end up
// here, so the order does not depend on the machine.
ByteWriter& ByteWriter::U16(std::uint16_t v) { return U8(std::uint8_t(v)).U8(std::uint8_t(v >> 8)); }
ByteWriter& ByteWriter::U32(std::uint32_t v) { return U16(std::uint16_t(v)).U16(std::uint16_t(v >> 16)); }
ByteWriter& ByteWriter::U64(std::uint64_t v) { return U32(std::uint32_t(v)).U32(std::uint32_t(v >> 32)); }
ByteWriter& ByteWriter::Fill(std::size_t count, std::uint8_t value) {
  bytes_.insert(bytes_.end(), count, value);
  return *this;
}
ByteWriter& ByteWriter::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}
ByteWriter& ByteWriter::Raw(const std::string& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}
// Writes code units without a byte order mark, length or terminator. A character outside the basic
// plane takes two units.
ByteWriter& ByteWriter::Utf16(const std::u16string& text) {
  for (char16_t c : text) U16(std::uint16_t(c));
  return *this;
}

Bytes GradientPixels(std::int32_t width, std::int32_t height, std::uint32_t seed) {
  // Widened before the sign is changed, because the lowest 32-bit value has no positive
  // counterpart in 32 bits.
  const std::uint64_t rows = height < 0 ? std::uint64_t(-std::int64_t(height)) : std::uint64_t(height);
  Bytes pixels;
  pixels.reserve(std::size_t(width) * rows * 4);
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::uint64_t y = 0; y < rows; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      // The top bits of the generator vary best; three of them give noise from 0 to 7.
      const std::uint32_t noise = (state >> 24) & 7;
      // Wraps instead of clamping: for x = 1, width 3 and seed 5 this is 85 + 200 + noise, which
      // leaves 29 + noise.
      pixels.push_back(std::uint8_t((x * 255 / std::max(width, 1) + noise + seed * 40) & 0xFF));    // blue
      pixels.push_back(std::uint8_t((y * 255 / std::max<std::uint64_t>(rows, 1) + noise) & 0xFF));  // green
      pixels.push_back(std::uint8_t(
          ((x + y) * 128 / std::max<std::uint64_t>(width + rows, 1) + std::uint64_t{seed} * 70 + noise) & 0xFF));
      pixels.push_back(0xFF);
    }
  }
  return pixels;
}

Bytes BuildBody(const SaveContent& save) {
  ByteWriter w;
  w.U32(0x00020001);  // not interpreted
  // The length counts bytes, not units: "Harbour" gives 14. An override changes only this number,
  // never the text that follows.
  w.U16(save.NameLength.value_or(std::uint16_t(save.Name.size() * 2)));
  w.Utf16(save.Name);
  w.Fill(16, 0x11);
  w.U64(save.DateTime);
  w.U16(save.WorldLength.value_or(std::uint16_t(save.World.size())));
  w.Raw(save.World);

  // Built separately because the block's length stands in front of it. The head is 11 + 4 + 4 + 24
  // + 4 + 8 = 55 bytes, so a 3 x 2 picture makes a block of 79.
  ByteWriter screenshot;
  const ScreenshotContent empty;
  const ScreenshotContent& s = save.Screenshot ? *save.Screenshot : empty;
  const std::uint64_t rows = s.Height < 0 ? std::uint64_t(-std::int64_t(s.Height)) : std::uint64_t(s.Height);
  screenshot.Fill(11, 0x22).I32(s.Width).I32(s.Height).Fill(24, 0x33);
  screenshot.U32(s.PixelDataSize.value_or(std::uint32_t(std::uint64_t(std::max(s.Width, 0)) * rows * 4)));
  screenshot.Fill(8, 0x44).Raw(s.Pixels).Fill(s.Trailing, 0x55);
  w.U32(s.BlockSize.value_or(std::uint32_t(screenshot.Data().size())));
  w.Raw(screenshot.Data());

  w.U32(save.ProgressSize);
  ByteWriter progress;
  progress.U64(save.PlayTime).U32(save.Chapter);
  if (save.ProgressWritten > 12) progress.Fill(save.ProgressWritten - 12, 0x66);
  // Play time and chapter take 12 bytes. A larger ProgressWritten has been filled up by now (64
  // adds 52 bytes); a smaller one cuts the fields off here.
  progress.Data().resize(save.ProgressWritten);
  w.Raw(progress.Data());
  w.Raw(save.Tail);
  return w.Data();
}

Bytes Compress(const Bytes& body, int level) {
  // The bound is the worst case, so the buffer can't be too small. compress2 then replaces size
  // with the true length.
  uLongf size = compressBound(uLong(body.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, body.data(), uLong(body.size()), level) != Z_OK)
    throw std::runtime_error("compress2 failed");
  out.resize(size);
  return out;
}

Bytes BuildFile(const Bytes& compressed, std::uint32_t dataOffset, std::uint8_t headerFill) {
  ByteWriter w;
  w.Fill(16, headerFill).U32(dataOffset).Fill(8, headerFill);
  // An offset of 40 adds 12 bytes after the 28 of the header. One below 28 adds none, and the
  // stream then starts later than the header says.
  if (dataOffset > w.Data().size()) w.Fill(dataOffset - w.Data().size(), 0x77);
  w.Raw(compressed);
  return w.Data();
}

Bytes BuildSave(const SaveContent& save, int level) { return BuildFile(Compress(BuildBody(save), level)); }

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // A stream that failed to open stays failed, so this one check covers opening and writing.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

SaveContent FullSampleSave() {
  SaveContent save;
  save.Name = u"Harbour";
  save.DateTime = 134179745660000000ull;
  save.World = "Norrhall";
  ScreenshotContent screenshot;
  screenshot.Width = 3;
  screenshot.Height = 2;
  screenshot.Pixels = GradientPixels(3, 2, 5);
  save.Screenshot = screenshot;
  save.PlayTime = 93784;
  save.Chapter = 7;
  return save;
}

SaveContent SampleSave(std::uint32_t index, std::int32_t width, std::int32_t height, std::size_t tail) {
  static const char16_t* const kNames[] = {u"Harbour at dawn", u"Before the bridge", u"Ashen fields",
                                           u"Тёмный лес",      u"The long road",     u"Quiet village"};
  static const char* const kWorlds[] = {"Vorda", "Norrhall", "Kest", "Ombria"};
  SaveContent save;
  save.Name = kNames[index % 6];
  // 2026-03-14 15:09:26 UTC, then one save every 97 minutes.
  save.DateTime = 134179745660000000ull + std::uint64_t(index) * 97 * 60 * 10000000ull;
  save.World = kWorlds[index % 4];
  ScreenshotContent screenshot;
  screenshot.Width = width;
  screenshot.Height = height;
  screenshot.Pixels = GradientPixels(width, height, index);
  save.Screenshot = screenshot;
  // Hours, minutes and seconds follow the index: index 1 gives 7261 seconds, or 2:01:01.
  save.PlayTime = 3600ull * (index + 1) + 60ull * index + index;
  save.Chapter = 1 + index % 9;
  save.ProgressSize = 64;
  save.ProgressWritten = 64;
  if (tail) {
    save.Tail.resize(tail);
    std::uint32_t state = index + 7;
    for (auto& b : save.Tail) {
      // Noise instead of a constant fill, so that the tail keeps its bulk when compressed.
      state = state * 1103515245u + 12345u;
      b = std::uint8_t(state >> 16);
    }
  }
  return save;
}

}  // namespace savewriter
