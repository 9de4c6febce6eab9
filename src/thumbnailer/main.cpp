// pellomar-thumbnailer: the screenshot of a save as a PNG, for file managers.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "platform/filereplacement.h"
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

void PrintUsage() {
  std::fputs(
      "Usage: pellomar-thumbnailer -s SIZE INPUT OUTPUT\n"
      "Writes the screenshot stored in the Vorda save INPUT to OUTPUT as a PNG\n"
      "image whose longer side is at most SIZE pixels. A smaller screenshot keeps\n"
      "its size. The PNG is written to a new file beside OUTPUT, which takes\n"
      "OUTPUT's place only once it is whole; a symbolic link at OUTPUT is\n"
      "replaced, not written through. OUTPUT is refused when it is INPUT itself\n"
      "(by any link) or exists and is not a regular file or symbolic link.\n"
      "Exits with status 1, leaving OUTPUT as it was, when INPUT is not a\n"
      "readable save with a whole screenshot, when OUTPUT is refused or cannot\n"
      "be written (a full disk, a file-size limit) and when memory runs out,\n"
      "and with status 2 on a wrong command line.\n"
      "\n"
      "  -s, --size SIZE  longest side of the thumbnail in pixels, 1 to 4096\n"
      "  --help           show this help and exit\n"
      "  --version        show the version and exit\n",
      stdout);
}

// A command line the thumbnailer cannot use: what is wrong, and where to
// look, as GNU tools say it.
int UsageError(const std::string& problem) {
  std::fprintf(stderr, "pellomar-thumbnailer: %s\nTry 'pellomar-thumbnailer --help' for more information.\n",
               problem.c_str());
  return kUsageError;
}

// A path as a message shows it: control characters as '?', so that a name
// cannot move the cursor or send escape sequences to the terminal.
std::string Shown(const std::string& path) {
  std::string shown = path;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return shown;
}

int CannotWrite(const std::string& output, const std::string& why) {
  std::fprintf(stderr, "pellomar-thumbnailer: cannot write %s: %s\n", Shown(output).c_str(), why.c_str());
  return kNoThumbnail;
}

// Reads the screenshot of input and writes its thumbnail to output.
//
// Only the prefix up to the screenshot is read. Only a whole screenshot
// counts: one whose block is cut short, or states fewer pixel bytes than its
// picture holds, is damaged, and a thumbnail would show the damage as if it
// were the picture.
int WriteThumbnail(const std::string& input, const std::string& output, int size) {
  TVordaSave save(input);
  TSaveReader reader;
  reader.SetExtent(TReadExtent::kUpToScreenshot);
  if (!reader.ReadFile(input, save) || !save.Screenshot || !reader.ScreenshotWhole()) return kNoThumbnail;
  const thumbnailer::TRgbImage thumbnail = thumbnailer::MakeThumbnail(*save.Screenshot, size);
  // The screenshot's memory goes before the PNG's is taken.
  save.Screenshot.reset();
  const std::vector<std::uint8_t> png = thumbnailer::EncodePng(thumbnail);
  if (png.empty()) return kNoThumbnail;
  // Whatever fails below, the replacement's end removes its own new file and
  // OUTPUT stays as it was.
  platform::TFileReplacement file;
  if (!file.Begin(output, input) || !file.Write(png.data(), png.size()) || !file.Commit())
    return CannotWrite(output, file.Failure());
  return 0;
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
      PrintUsage();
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
      return UsageError("unknown option " + Shown(arg));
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
  if (positional == 0) return UsageError("INPUT and OUTPUT are missing");
  if (positional == 1) return UsageError("OUTPUT is missing");

  // A write beyond `ulimit -f` fails as any write error does, and the new
  // file is removed, rather than the signal ending the program midway.
  platform::ReportFileSizeLimitAsError();
  try {
    return WriteThumbnail(input, output, size);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "pellomar-thumbnailer: not enough memory for the screenshot of %s\n", Shown(input).c_str());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "pellomar-thumbnailer: %s: %s\n", Shown(input).c_str(), failure.what());
  }
  return kNoThumbnail;
}
