// pellomar-thumbnailer as file managers run it: a PNG of the right size for
// a save with a screenshot, and nothing at all for anything else, however
// hostile.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../hostile/Child.h"
#include "../hostile/HostileFolder.h"
#include "../support/TempDir.h"
#include "SaveWriter.h"

namespace {

namespace fs = std::filesystem;

// Hang detector, not a speed target: the slowest input, a screenshot block
// at the reader's limit, inflates 256 MiB in about a second.
constexpr double kHangLimit = 20;

struct Png {
  bool Valid = false;
  int Width = 0;
  int Height = 0;
  png_uint_32 Format = 0;
  std::vector<std::uint8_t> Rgb;
};

Png ReadPng(const fs::path& path) {
  Png result;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
  result.Format = image.format;
  result.Width = int(image.width);
  result.Height = int(image.height);
  image.format = PNG_FORMAT_RGB;
  result.Rgb.resize(PNG_IMAGE_SIZE(image));
  result.Valid = png_image_finish_read(&image, nullptr, result.Rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return result;
}

hostile::ChildResult Thumbnail(const std::vector<std::string>& arguments, bool asNobody = false) {
  std::vector<std::string> argv{PELLOMAR_THUMBNAILER_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return hostile::RunWithHangLimit(argv, kHangLimit, asNobody);
}

savewriter::SaveContent SaveWithScreenshot(std::int32_t width, std::int32_t height) {
  savewriter::SaveContent save = savewriter::SampleSave(1, width, height < 0 ? -height : height);
  save.Screenshot->Height = height;
  return save;
}

TEST(Thumbnailer, WritesAPngWhoseLongerSideIsTheSizeAskedFor) {
  struct Case {
    std::int32_t Width, Height;
    const char* Size;
    int ExpectedWidth, ExpectedHeight;
  };
  const Case cases[] = {{384, 216, "128", 128, 72},
                        {216, 384, "256", 144, 256},
                        {64, 36, "256", 64, 36},
                        {1920, 1080, "1024", 1024, 576}};
  TempDir dir;
  for (const Case& c : cases) {
    const fs::path save = dir.Path() / "a.save";
    const fs::path png = dir.Path() / "a.png";
    savewriter::WriteFile(save, savewriter::BuildSave(SaveWithScreenshot(c.Width, c.Height)));
    const auto run = Thumbnail({"-s", c.Size, save.string(), png.string()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const Png read = ReadPng(png);
    ASSERT_TRUE(read.Valid) << c.Width << "x" << c.Height;
    EXPECT_EQ(read.Format, png_uint_32(PNG_FORMAT_RGB)) << "no alpha channel";
    EXPECT_EQ(read.Width, c.ExpectedWidth);
    EXPECT_EQ(read.Height, c.ExpectedHeight);
    fs::remove(png);
  }
}

TEST(Thumbnailer, TurnsABottomUpScreenshotTheRightWayUp) {
  // Stored height -2: the rows run bottom row first, so the first stored
  // row (red) is the picture's bottom.
  savewriter::SaveContent save = SaveWithScreenshot(1, -2);
  save.Screenshot->Pixels = {0, 0, 255, 0, 255, 0, 0, 0};
  TempDir dir;
  savewriter::WriteFile(dir.Path() / "b.save", savewriter::BuildSave(save));
  const auto run = Thumbnail({"-s", "64", (dir.Path() / "b.save").string(), (dir.Path() / "b.png").string()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ReadPng(dir.Path() / "b.png").Rgb, (std::vector<std::uint8_t>{0, 0, 255, 255, 0, 0}));
}

TEST(Thumbnailer, RefusesAWrongCommandLineWithStatus2AndOneLineOfWhy) {
  TempDir dir;
  const std::string save = (dir.Path() / "c.save").string();
  savewriter::WriteFile(save, savewriter::BuildSave(SaveWithScreenshot(8, 8)));
  const std::string png = (dir.Path() / "c.png").string();
  struct Line {
    std::vector<std::string> Arguments;
    const char* Problem;
  };
  const Line lines[] = {{{save, png}, "-s SIZE is missing"},
                        {{"-s", "0", save, png}, "SIZE must be a number from 1 to 4096"},
                        {{"-s", "-5", save, png}, "SIZE must be a number from 1 to 4096"},
                        {{"-s", "12px", save, png}, "SIZE must be a number from 1 to 4096"},
                        {{"-s", "100000", save, png}, "SIZE must be a number from 1 to 4096"},
                        {{"-s"}, "SIZE must be a number from 1 to 4096"},
                        {{"-s", "64"}, "INPUT and OUTPUT are missing"},
                        {{"-s", "64", save}, "OUTPUT is missing"},
                        {{"-s", "64", save, png, "extra"}, "too many arguments"},
                        {{"--frobnicate", "-s", "64", save, png}, "unknown option --frobnicate"},
                        {{"-\x1B[2J", "-s", "64", save, png}, "unknown option -?[2J"}};
  for (const Line& line : lines) {
    const auto run = Thumbnail(line.Arguments);
    EXPECT_EQ(run.Status, 2) << line.Problem;
    EXPECT_EQ(run.Err, std::string("pellomar-thumbnailer: ") + line.Problem +
                           "\nTry 'pellomar-thumbnailer --help' for more information.\n");
    EXPECT_EQ(run.Out, "");
    EXPECT_FALSE(fs::exists(png));
  }
}

TEST(Thumbnailer, GivesNoThumbnailForAPixelBlockSmallerThanItsPicture) {
  // 40 x 30 pixels take 4,800 bytes. A block that states fewer leaves the
  // rest of the picture black, which is damage, not a screenshot; one that
  // states more is clipped to the picture and is whole.
  struct Row {
    std::uint32_t Stated;
    int Status;
  };
  const Row rows[] = {{4800, 0}, {4796, 1}, {2400, 1}, {0, 1}, {4816, 0}};
  TempDir dir;
  for (const Row& row : rows) {
    savewriter::SaveContent content = SaveWithScreenshot(40, 30);
    content.Screenshot->PixelDataSize = row.Stated;
    content.Screenshot->Pixels.resize(row.Stated, 0x7F);
    const fs::path save = dir.Path() / "e.save";
    const fs::path png = dir.Path() / (std::to_string(row.Stated) + ".png");
    savewriter::WriteFile(save, savewriter::BuildSave(content));
    const auto run = Thumbnail({"-s", "16", save.string(), png.string()});
    EXPECT_EQ(run.Status, row.Status) << row.Stated << " bytes stated: " << run.Err;
    EXPECT_EQ(fs::exists(png), row.Status == 0) << row.Stated << " bytes stated";
  }
}

// Whether the thumbnailer must make a thumbnail for this record: only for a
// save whose screenshot was read whole, whatever follows it.
bool HasWholeScreenshot(const hostile::Record& record) { return record.Screenshot.has_value(); }

class HostileInput : public ::testing::TestWithParam<hostile::Entry> {};

TEST_P(HostileInput, GivesAThumbnailOnlyForAWholeScreenshot) {
  const hostile::Entry& entry = GetParam();
  const bool asNobody = entry.NeedsPermissions && geteuid() == 0;
  TempDir dir;
  const fs::path inputs = dir.Path() / "in";
  const fs::path outputs = dir.Path() / "out";
  fs::create_directory(inputs);
  fs::create_directory(outputs);
  // User nobody must be able to reach the input and write the output.
  if (asNobody) {
    for (const auto& folder : {dir.Path(), inputs, outputs}) fs::permissions(folder, fs::perms::all);
  }
  entry.Make(inputs);

  bool expectThumbnail = HasWholeScreenshot(entry.Expected.front());
  for (const auto& record : entry.Expected)
    ASSERT_EQ(HasWholeScreenshot(record), expectThumbnail) << "entries of one case must agree; give each its own case";
  int index = 0;
  for (const auto& input : fs::directory_iterator(inputs)) {
    const fs::path png = outputs / (std::to_string(index++) + ".png");
    const auto run = Thumbnail({"-s", "256", input.path().string(), png.string()}, asNobody);
    if (asNobody && run.Status == hostile::kCannotDropPrivileges) GTEST_SKIP() << "cannot become nobody";
    ASSERT_FALSE(run.Hung) << input.path() << " still running after " << kHangLimit << " s";
    ASSERT_TRUE(run.Exited) << input.path() << " ended by a signal";
    std::printf("%-52s %6.3f s, peak memory %5ld MiB\n", entry.Label.c_str(), run.Seconds, run.PeakKiB / 1024);
    if (expectThumbnail) {
      EXPECT_EQ(run.Status, 0) << input.path() << ": " << run.Err;
      EXPECT_TRUE(ReadPng(png).Valid) << input.path();
    } else {
      EXPECT_EQ(run.Status, 1) << input.path() << ": " << run.Err;
      EXPECT_FALSE(fs::exists(png)) << input.path() << " left a file behind";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, HostileInput, ::testing::ValuesIn(hostile::HostileEntries()),
                         [](const auto& test) { return test.param.Label; });

TEST(Thumbnailer, WritesAThumbnailExactlyWhenTheCutLeavesTheScreenshotWhole) {
  // The body cut at 60 places, each a complete zlib stream. The body ends
  // with the progress block (4 + 12 bytes); a cut there leaves the
  // screenshot whole, any earlier cut does not.
  const savewriter::Bytes body = savewriter::BuildBody(SaveWithScreenshot(40, 30));
  const std::size_t screenshotEnd = body.size() - 16;
  TempDir dir;
  constexpr int kCuts = 60;
  int thumbnails = 0;
  for (int i = 0; i <= kCuts; ++i) {
    const std::size_t kept = body.size() * std::size_t(i) / kCuts;
    const savewriter::Bytes cut(body.begin(), body.begin() + std::ptrdiff_t(kept));
    const fs::path save = dir.Path() / (std::to_string(i) + ".save");
    const fs::path png = dir.Path() / (std::to_string(i) + ".png");
    savewriter::WriteFile(save, savewriter::BuildFile(savewriter::Compress(cut)));
    const auto run = Thumbnail({"-s", "16", save.string(), png.string()});
    const bool whole = kept >= screenshotEnd;
    EXPECT_EQ(run.Status, whole ? 0 : 1) << kept << " of " << body.size() << " bytes";
    EXPECT_EQ(fs::exists(png), whole) << kept << " of " << body.size() << " bytes";
    thumbnails += whole;
  }
  EXPECT_GE(thumbnails, 1);
  EXPECT_LT(thumbnails, kCuts);
}

TEST(Thumbnailer, LeavesNoFileWhenTheOutputCannotBeWritten) {
  TempDir dir;
  const std::string save = (dir.Path() / "d.save").string();
  savewriter::WriteFile(save, savewriter::BuildSave(SaveWithScreenshot(8, 8)));
  const auto run = Thumbnail({"-s", "64", save, (dir.Path() / "no-such-folder" / "d.png").string()});
  EXPECT_EQ(run.Status, 1);
  EXPECT_FALSE(fs::exists(dir.Path() / "no-such-folder"));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

TEST(Thumbnailer, EndsWithAMessageWhenMemoryRunsOut) {
  // The 256 MiB screenshot at the block limit, shrunk to 4096 pixels, under
  // address-space limits from too little for the screenshot to enough for
  // all: some limits leave memory for the screenshot but not for its
  // thumbnail. Whatever the limit, the program ends by itself, with no
  // thumbnail or a whole one.
  if (kSanitized) GTEST_SKIP() << "the sanitizer's own memory does not fit an address-space limit";
  TempDir dir;
  for (const hostile::Entry& entry : hostile::HostileEntries())
    if (entry.Label == hostile::kBombAtLimit) entry.Make(dir.Path());
  const fs::path save = dir.Path() / "bomb-limit.save";
  ASSERT_TRUE(fs::exists(save));
  const fs::path png = dir.Path() / "bomb.png";
  int outOfMemory = 0;
  for (int mib = 256; mib <= 384; mib += 8) {
    const auto run = hostile::RunWithHangLimit(
        {"/bin/sh", "-c", "ulimit -v \"$1\" && shift && exec \"$@\"", "sh", std::to_string(mib * 1024),
         PELLOMAR_THUMBNAILER_PATH, "-s", "4096", save.string(), png.string()},
        kHangLimit);
    ASSERT_FALSE(run.Hung) << mib << " MiB";
    ASSERT_TRUE(run.Exited) << mib << " MiB: ended by a signal: " << run.Err;
    ASSERT_TRUE(run.Status == 0 || run.Status == 1) << mib << " MiB: " << run.Status << " " << run.Err;
    if (run.Status == 1) {
      EXPECT_FALSE(fs::exists(png)) << mib << " MiB";
      EXPECT_LE(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << mib << " MiB: " << run.Err;
    } else {
      EXPECT_TRUE(ReadPng(png).Valid) << mib << " MiB";
    }
    if (run.Err == "pellomar-thumbnailer: not enough memory for the screenshot of " + save.string() + "\n")
      ++outOfMemory;
    fs::remove(png);
  }
  EXPECT_GE(outOfMemory, 1) << "no limit left the screenshot room but not its thumbnail";
}

}  // namespace
