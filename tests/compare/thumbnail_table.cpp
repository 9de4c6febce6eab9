// thumbnail_table write DIR: fills DIR with the saves the Linux thumbnailer
// and the Windows shell's thumbnail handler are compared on.
// thumbnail_table compare DIR PNGS PPMS: for each of those saves, the Linux
// thumbnailer's PNGS/NAME.png and the Windows handler's PPMS/NAME.ppm must
// both be missing where the save has no thumbnail, and else have the same
// size and the same pixels. Exits with 1 and says why when they differ.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "SaveWriter.h"

using savewriter::Bytes;
using savewriter::SaveContent;

namespace {

namespace fs = std::filesystem;

// Keeps one table of sample saves and holds two sets of thumbnails made from them against each
// other. Cases is what every mode walks through, and a case's name is the stem of its save, its
// PNG and its PPM. Write has to run first, then both thumbnailers on its folder, then Compare.
// Both readers bring their format to the same plain RGB layout, so the images can be compared byte
// by byte. The pixels are checked only against each other, not against the screenshot in the save.
SaveContent WithScreenshot(std::int32_t width, std::int32_t height, std::uint32_t seed) {
  SaveContent save = savewriter::FullSampleSave();
  savewriter::ScreenshotContent screenshot;
  screenshot.Width = width;
  screenshot.Height = height;
  screenshot.Pixels = savewriter::GradientPixels(width, height, seed);
  save.Screenshot = screenshot;
  return save;
}

// Changes the stated size but keeps the 16 pixels of a 4 x 4 picture. A claim of 100000 x 100000,
// ten thousand million pixels, therefore costs no memory to write. The lowest 32-bit height is
// among the claims because its positive counterpart does not fit in 32 bits.
SaveContent Claiming(std::int32_t width, std::int32_t height) {
  SaveContent save = WithScreenshot(4, 4, 1);
  save.Screenshot->Width = width;
  save.Screenshot->Height = height;
  return save;
}

// File is a function so that the bytes are built only when Write calls it. Comparing and listing
// use just the name and the flag.
struct TCase {
  const char* Name;
  std::function<Bytes()> File;
  bool Drawn;  // whether the save has a thumbnail
};

std::vector<TCase> Cases() {
  return {
      {"whole", [] { return savewriter::BuildSave(WithScreenshot(640, 360, 1)); }, true},
      {"bottom-up", [] { return savewriter::BuildSave(WithScreenshot(320, -200, 2)); }, true},
      {"full-hd", [] { return savewriter::BuildSave(WithScreenshot(1920, 1080, 3)); }, true},
      {"tall", [] { return savewriter::BuildSave(WithScreenshot(200, 900, 4)); }, true},
      {"smaller-than-asked", [] { return savewriter::BuildSave(WithScreenshot(100, 60, 5)); }, true},
      {"body-far-on",
       [] {
         return savewriter::BuildFile(savewriter::Compress(savewriter::BuildBody(WithScreenshot(64, 48, 6))), 5000);
       },
       true},
      {"no-screenshot",
       [] {
         SaveContent save = savewriter::FullSampleSave();
         save.Screenshot.reset();
         return savewriter::BuildSave(save);
       },
       false},
      {"fewer-pixels-than-stated",
       [] {
         SaveContent save = WithScreenshot(64, 48, 7);
         // The stated 64 x 48 stays as it is, so the header promises more than the pixels deliver.
         save.Screenshot->Pixels.resize(save.Screenshot->Pixels.size() - 100);
         return savewriter::BuildSave(save);
       },
       false},
      {"cut-in-the-screenshot",
       [] {
         Bytes body = savewriter::BuildBody(WithScreenshot(64, 48, 8));
         // The body is cut before it is compressed, so the stream itself unpacks without error and
         // only its content ends early. The next case damages the stream instead.
         body.resize(body.size() / 2);
         return savewriter::BuildFile(savewriter::Compress(body));
       },
       false},
      {"damaged-stream",
       [] {
         Bytes file = savewriter::BuildSave(WithScreenshot(64, 48, 9));
         // Exclusive-or with a value other than zero changes each of these 30 bytes, and the file
         // keeps its length.
         for (std::size_t i = 60; i < 90; ++i) file[i] ^= 0x5A;
         return file;
       },
       false},
      {"another-game",
       [] {
         Bytes bytes = {'G', 'V', 'A', 'S', 2, 0, 0, 0, 5, 2, 0, 0, 4, 0, 27, 0, 32, 0, 0, 0};
         bytes.resize(200000, 0x5A);
         return bytes;
       },
       false},
      {"hostile-size", [] { return savewriter::BuildSave(Claiming(100000, 100000)); }, false},
      {"hostile-width", [] { return savewriter::BuildSave(Claiming(0x7FFFFFFF, 1)); }, false},
      {"hostile-height", [] { return savewriter::BuildSave(Claiming(1, -0x7FFFFFFF - 1)); }, false},
      {"hostile-block",
       [] {
         SaveContent save = WithScreenshot(4, 4, 1);
         // The block states the largest 32-bit length, 4294967295 bytes, while width, height and
         // pixels still agree with each other.
         save.Screenshot->BlockSize = 0xFFFFFFFFu;
         return savewriter::BuildSave(save);
       },
       false},
  };
}

// Rgb holds Width * Height * 3 bytes, rows from the top down with no padding between them.
struct TImage {
  int Width = 0;
  int Height = 0;
  Bytes Rgb;
};

std::optional<TImage> ReadPng(const fs::path& path) {
  png_image image;
  // libpng's simplified interface requires the structure to be zeroed, with the version set,
  // before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // The format has to be chosen before PNG_IMAGE_SIZE, which computes from it: 640 x 360 in RGB
  // gives 691200 bytes. libpng converts other colour types to it while reading.
  image.format = PNG_FORMAT_RGB;
  TImage result{int(image.width), int(image.height), Bytes(PNG_IMAGE_SIZE(image))};
  // A row stride of 0 means rows packed without gaps, the same layout as a PPM's. libpng releases
  // its reading state here, whether the call succeeds or fails.
  if (!png_image_finish_read(&image, nullptr, result.Rgb.data(), 0, nullptr)) return std::nullopt;
  return result;
}

// Takes only binary PPM with 8-bit samples. A comment line in the header makes the number
// extraction fail, and the result is then empty.
std::optional<TImage> ReadPpm(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  TImage result;
  if (!(file >> magic >> result.Width >> result.Height >> maximum) || magic != "P6" || maximum != 255) {
    return std::nullopt;
  }
  // Exactly one whitespace byte ends the header. Skipping all whitespace instead could swallow
  // first pixel bytes that happen to be 0x20 or 0x0A.
  file.get();
  // The factors are widened before they are multiplied, so the product is not computed in int.
  result.Rgb.resize(std::size_t(result.Width) * std::size_t(result.Height) * 3);
  if (!file.read(reinterpret_cast<char*>(result.Rgb.data()), std::streamsize(result.Rgb.size()))) return std::nullopt;
  return result;
}

int Write(const fs::path& dir) {
  fs::create_directories(dir);
  for (const TCase& c : Cases()) savewriter::WriteFile(dir / (std::string(c.Name) + ".save"), c.File());
  return 0;
}

// Goes on after a fault, so one run reports every case that differs.
int Compare(const fs::path& pngs, const fs::path& ppms) {
  int faults = 0;
  const auto fault = [&](const char* name, const std::string& why) {
    std::fprintf(stderr, "thumbnail_table: %s: %s\n", name, why.c_str());
    ++faults;
  };
  for (const TCase& c : Cases()) {
    const fs::path png = pngs / (std::string(c.Name) + ".png");
    const fs::path ppm = ppms / (std::string(c.Name) + ".ppm");
    const bool linux = fs::exists(png);
    const bool windows = fs::exists(ppm);
    // Each platform is judged against the table by itself, so a thumbnail wrongly made on both
    // still counts as two faults.
    if (linux != c.Drawn) fault(c.Name, c.Drawn ? "no thumbnail on Linux" : "a thumbnail on Linux");
    if (windows != c.Drawn) fault(c.Name, c.Drawn ? "no thumbnail on Windows" : "a thumbnail on Windows");
    // With one image missing there is nothing to compare, and a wrong absence has been reported
    // above.
    if (!linux || !windows) continue;
    const std::optional<TImage> a = ReadPng(png);
    const std::optional<TImage> b = ReadPpm(ppm);
    if (!a || !b) {
      fault(c.Name, "a thumbnail that cannot be read");
      continue;
    }
    // The loop below indexes both buffers by the length of the first, so it relies on equal sizes.
    if (a->Width != b->Width || a->Height != b->Height) {
      fault(c.Name, std::to_string(a->Width) + " x " + std::to_string(a->Height) + " on Linux, " +
                        std::to_string(b->Width) + " x " + std::to_string(b->Height) + " on Windows");
      continue;
    }
    std::size_t differing = 0;
    // Counts bytes, not pixels, and allows no tolerance: one pixel off in all three colours adds
    // 3.
    for (std::size_t i = 0; i < a->Rgb.size(); ++i) differing += a->Rgb[i] != b->Rgb[i] ? 1 : 0;
    if (differing > 0)
      fault(c.Name, std::to_string(differing) + " colour bytes differ");
    else
      std::printf("%s: %d x %d alike\n", c.Name, a->Width, a->Height);
  }
  return faults == 0 ? 0 : 1;
}

}  // namespace

// The argument count includes the program's name, so compare with its two folders makes 4. Wrong
// usage exits with 2, apart from the 1 that stands for differing thumbnails.
int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "write") return Write(argv[2]);
  if (argc == 4 && std::string(argv[1]) == "compare") return Compare(argv[2], argv[3]);
  if (argc == 2 && std::string(argv[1]) == "list") {
    for (const TCase& c : Cases()) std::printf("%s\n", c.Name);
    return 0;
  }
  std::fputs("usage: thumbnail_table write DIR | compare PNGS PPMS | list\n", stderr);
  return 2;
}
