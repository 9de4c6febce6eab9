// Writes the seed corpus of the field fuzz target into the folder given as
// argument 1: cases that each reach a part of the reading, a piece end or a
// kind of damage, encoded as the target decodes its input.
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "FieldCase.h"

using fuzzcase::TCase;

namespace {

// The agreeing case the others start from: 4 x 3 pixels of 4 bytes are 48, the size both claimed
// and written. A seed that changes one of the three alone makes them disagree.
TCase Full() {
  TCase c;
  c.NameLength = 14;
  c.NamePattern = 7;
  c.Stamp = 134179745660000000ull;
  c.WorldLength = 8;
  c.WorldPattern = 3;
  c.Width = 4;
  c.Height = 3;
  c.PixelDataSize = 48;
  c.PixelsWritten = 48;
  c.PixelPattern = 2;
  c.PlayTime = 93784;
  c.Chapter = 7;
  c.ReadSizes = {65536};
  return c;
}

// A screenshot of noise large enough that the stream spans several input
// pieces.
TCase Large() {
  TCase c = Full();
  c.Width = 200;
  // Only the sign of the height differs from a 200 x 200 bitmap, so the size below multiplies by
  // plain 200: 160000 bytes, more than two pieces of 65536.
  c.Height = -200;
  c.PixelDataSize = 200 * 200 * 4;
  c.PixelsWritten = c.PixelDataSize;
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_field_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  // Empties the folder so that seeds since renamed or dropped do not linger; anything else kept
  // there goes too. A failure here is ignored, while create_directories throws on its own.
  std::filesystem::remove_all(dir, error);
  std::filesystem::create_directories(dir);

  std::vector<std::pair<std::string, TCase>> seeds;
  seeds.emplace_back("full", Full());
  {
    TCase c = Full();
    c.NameLength = 65535;
    c.NamePattern = 200;
    c.WorldLength = 65535;
    c.WorldPattern = 130;
    c.Level = 9;
    seeds.emplace_back("longest-texts", c);
  }
  {
    TCase c = Full();
    c.NameLength = 15;
    // The 48 pixel bytes stay although no bitmap of width 0 can use them.
    c.Width = 0;
    seeds.emplace_back("odd-name-no-bitmap", c);
  }
  {
    TCase c = Large();
    // Level 0 stores without compressing, so the stream is at least as long as the 160000 pixel
    // bytes.
    c.Level = 0;
    seeds.emplace_back("stored-over-pieces", c);
  }
  {
    TCase c = Large();
    c.WrongTrailer = true;
    c.ReadSizes = {65535, 3, 1};
    seeds.emplace_back("wrong-trailer-short-reads", c);
  }
  {
    TCase c = Large();
    c.Level = 9;
    c.WindowBits = 9;
    c.MemLevel = 1;
    c.Strategy = Z_FILTERED;
    c.Flushes = {{1000, 1}, {70000, 2}, {150000, 3}};
    seeds.emplace_back("flushes-small-window", c);
  }
  {
    TCase c = Large();
    c.Cut = true;
    // Four bytes past the first 65536.
    c.CutAt = 65540;
    seeds.emplace_back("cut-after-a-piece", c);
  }
  {
    TCase c = Large();
    c.Corrupt = true;
    c.CorruptAt = 70000;
    // A nonzero mask, so the byte is sure to change, here by one bit.
    c.CorruptXor = 0x40;
    seeds.emplace_back("corrupt-byte", c);
  }
  {
    TCase c = Large();
    c.ReadError = true;
    c.ReadErrorAt = 100000;
    c.ReadSizes = {4096, 65536};
    seeds.emplace_back("read-error", c);
  }
  {
    TCase c = Full();
    // PixelsWritten stays 48, so 3952 of the claimed bytes are absent.
    c.PixelDataSize = 4000;
    c.ScreenshotTrailing = 9;
    c.ProgressSize = 11;
    c.ProgressWritten = 11;
    seeds.emplace_back("pixels-missing-short-progress", c);
  }
  {
    TCase c = Full();
    // At 4 bytes a pixel these sides claim 40000000000 bytes, more than 32 bits can count, while
    // the data stays at 48.
    c.Width = 100000;
    c.Height = 100000;
    c.ScreenshotBlockSize = 0xFFFFFFFFu;
    c.Strategy = Z_RLE;
    seeds.emplace_back("huge-claims", c);
  }
  {
    TCase c = Full();
    c.TailLength = 3000;
    c.ProgressSize = 40;
    c.ProgressWritten = 40;
    c.Strategy = Z_HUFFMAN_ONLY;
    c.WrongTrailer = true;
    seeds.emplace_back("tail-hides-the-trailer", c);
  }

  for (const auto& [name, c] : seeds) {
    const fuzzcase::Bytes bytes = fuzzcase::Encode(c);
    // Binary mode keeps Windows from writing each 0x0A byte as two.
    std::ofstream out(dir / (name + ".case"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::printf("fuzz_make_field_seeds: %zu seeds in %s\n", seeds.size(), dir.string().c_str());
  return 0;
}
