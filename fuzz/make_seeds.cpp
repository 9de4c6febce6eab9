// Writes the fuzzer's seed corpus into the folder given as argument 1: small
// save files, well-formed and damaged, and bare decompressed bodies (which
// the fuzz target also reads wrapped in a stored zlib stream).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "SaveWriter.h"

using savewriter::Bytes;
using savewriter::SaveContent;
using savewriter::ScreenshotContent;

namespace {

ScreenshotContent Screenshot(std::int32_t width, std::int32_t height) {
  ScreenshotContent screenshot;
  screenshot.Width = width;
  screenshot.Height = height;
  // The pixel count needs the height's magnitude, while the Height field keeps its sign: 2 x -3
  // gets the pixels of 2 x 3.
  screenshot.Pixels = savewriter::GradientPixels(width, height < 0 ? -height : height, 3);
  return screenshot;
}

SaveContent Full() {
  SaveContent save = savewriter::SampleSave(1, 4, 3);
  // Claimed and written sizes are set together; a seed that changes one must change the other
  // unless the mismatch is its point.
  save.ProgressSize = 12;
  save.ProgressWritten = 12;
  return save;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::remove_all(dir, error);
  std::filesystem::create_directories(dir);

  // Name becomes the file's stem, so it must be unique among the seeds and differ from the fixed
  // names written after the loop, or one file replaces another.
  struct Seed {
    const char* Name;
    SaveContent Save;
  };
  std::vector<Seed> seeds;
  seeds.push_back({"full", Full()});
  {
    SaveContent s = Full();
    s.Name.clear();
    s.World.clear();
    seeds.push_back({"empty-texts", s});
  }
  {
    SaveContent s = Full();
    // The length counts bytes, two for each unit of the name, so one more ends it inside a unit: 7
    // units claim 15 bytes.
    s.NameLength = std::uint16_t(s.Name.size() * 2 + 1);
    seeds.push_back({"odd-name-length", s});
  }
  {
    SaveContent s = Full();
    s.Screenshot = Screenshot(2, -3);
    seeds.push_back({"bottom-up", s});
  }
  {
    SaveContent s = Full();
    s.Screenshot = Screenshot(0, 3);
    seeds.push_back({"width-zero", s});
  }
  {
    SaveContent s = Full();
    // Claim and data grow together to 64 bytes, 16 more than the 48 a 4 x 3 bitmap takes, so only
    // the bitmap disagrees.
    s.Screenshot->PixelDataSize = 4 * 3 * 4 + 16;
    s.Screenshot->Pixels.resize(4 * 3 * 4 + 16, 0x5A);
    seeds.push_back({"pixels-beyond-bitmap", s});
  }
  {
    SaveContent s = Full();
    // Here the claim alone grows to 64; Pixels is left as Full made it.
    s.Screenshot->PixelDataSize = 4 * 3 * 4 + 16;
    seeds.push_back({"pixels-missing", s});
  }
  {
    SaveContent s = Full();
    s.Screenshot->Trailing = 9;
    s.ProgressSize = 40;
    s.ProgressWritten = 40;
    s.Tail = Bytes(64, 0xC3);
    seeds.push_back({"long-blocks-and-tail", s});
  }
  {
    SaveContent s = Full();
    // One byte less than Full has, in both claim and data, so the block is short but consistent.
    s.ProgressSize = 11;
    s.ProgressWritten = 11;
    seeds.push_back({"short-progress", s});
  }
  {
    SaveContent s = Full();
    s.Screenshot->BlockSize = 0xFFFFFFFFu;
    seeds.push_back({"huge-block", s});
  }

  int written = 0;
  for (const Seed& seed : seeds) {
    // One body serves both files, so the pair differs only in the compression and the file around
    // it.
    const Bytes body = savewriter::BuildBody(seed.Save);
    savewriter::WriteFile(dir / (std::string(seed.Name) + ".save"), savewriter::BuildFile(savewriter::Compress(body)));
    savewriter::WriteFile(dir / (std::string(seed.Name) + ".body"), body);
    written += 2;
  }
  const Bytes full = savewriter::BuildBody(Full());
  savewriter::WriteFile(dir / "stored.save", savewriter::BuildFile(savewriter::Compress(full, 0)));
  savewriter::WriteFile(dir / "best.save", savewriter::BuildFile(savewriter::Compress(full, 9)));
  savewriter::WriteFile(dir / "offset-40.save", savewriter::BuildFile(savewriter::Compress(full), 40));
  Bytes cut = savewriter::BuildFile(savewriter::Compress(full));
  // Ten bytes are more than the four of the checksum that ends a zlib stream.
  cut.resize(cut.size() - 10);
  savewriter::WriteFile(dir / "cut-stream.save", cut);
  // A zlib header with the preset-dictionary flag, followed by a dictionary id.
  Bytes dict = savewriter::BuildFile({0x78, 0xBB, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00});
  // The first two bytes, read as 0x78BB, are 30907 or 31 x 997; zlib refuses a header that is no
  // multiple of 31 before it looks at the dictionary.
  savewriter::WriteFile(dir / "preset-dictionary.save", dict);
  // Counts the five single files above by hand; adding one there means raising this too.
  written += 5;
  std::printf("fuzz_make_seeds: %d seeds in %s\n", written, dir.c_str());
  return 0;
}
