// pellomar-thumbnailer: the screenshot of a save as a PNG, for file managers.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "savedata/SaveReader.h"
#include "savedata/VordaSaves.h"
#include "thumbnailer/PngFile.h"
#include "thumbnailer/Thumbnail.h"
#include "version.h"

namespace {

// Exit statuses: no thumbnail for this file, and a command line that makes
// no sense.
constexpr int kNoThumbnail = 1;
constexpr int kUsageError = 2;

// The largest thumbnail asked for: file managers ask for 128 to 1024 pixels;
// anything beyond this is a mistake, not a thumbnail.
constexpr long kMaxSize = 4096;

void PrintUsage(std::FILE* to) {
  std::fputs(
      "Usage: pellomar-thumbnailer -s SIZE INPUT OUTPUT\n"
      "Writes the screenshot stored in the Vorda save INPUT to OUTPUT as a PNG\n"
      "image whose longer side is at most SIZE pixels. A smaller screenshot keeps\n"
      "its size. Exits with status 1 and writes nothing when INPUT is not a\n"
      "readable save with a screenshot, and with status 2 on a wrong command line.\n"
      "\n"
      "  -s, --size SIZE  longest side of the thumbnail in pixels, 1 to 4096\n"
      "  --help           show this help and exit\n"
      "  --version        show the version and exit\n",
      to);
}

int UsageError(const char* message) {
  std::fprintf(stderr, "pellomar-thumbnailer: %s\n", message);
  PrintUsage(stderr);
  return kUsageError;
}

bool ParseSize(const char* text, int& size) {
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 1 || value > kMaxSize) return false;
  size = int(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int size = 0;
  std::string input;
  std::string output;
  int positional = 0;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsEnded && arg == "--help") {
      PrintUsage(stdout);
      return 0;
    }
    if (!optionsEnded && arg == "--version") {
      std::printf("pellomar-thumbnailer %s\n", PELLOMAR_VERSION);
      return 0;
    }
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "-s" || arg == "--size")) {
      if (i + 1 >= argc || !ParseSize(argv[++i], size)) return UsageError("SIZE must be a number from 1 to 4096");
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      return UsageError(("unknown option " + arg).c_str());
    } else if (positional == 0) {
      input = arg;
      ++positional;
    } else if (positional == 1) {
      output = arg;
      ++positional;
    } else {
      return UsageError("too many arguments");
    }
  }
  if (size == 0) return UsageError("-s SIZE is missing");
  if (positional < 2) return UsageError("INPUT and OUTPUT are missing");

  // Only the prefix up to the screenshot is read. Only a whole screenshot
  // counts: one whose block is cut short or holds fewer pixels than it
  // states is damaged, and a thumbnail would show the damage as if it were
  // the picture.
  TVordaSave save(input);
  TSaveReader reader;
  reader.SetExtent(TReadExtent::kUpToScreenshot);
  if (!reader.ReadFile(input, save) || !save.Screenshot) return kNoThumbnail;
  const thumbnailer::TRgbImage thumbnail = thumbnailer::MakeThumbnail(*save.Screenshot, size);
  if (!thumbnailer::WritePng(thumbnail, output)) {
    std::fprintf(stderr, "pellomar-thumbnailer: cannot write %s\n", output.c_str());
    return kNoThumbnail;
  }
  return 0;
}
