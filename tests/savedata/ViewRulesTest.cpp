// The layout rules the windows share: the preview's fit, column widths for a
// larger font, and why a folder lists nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/TempDir.h"
#include "savedata/ViewRules.h"

namespace {

using viewrules::FitPicture;
using viewrules::TSize;

// A picture that fits keeps its size; otherwise the side that meets its edge first sets the scale.
// 4000 x 3000 into 400 x 200 is held by the height: 4000 * 200 / 3000 = 266.7, so 267 x 200. The
// row of huge sides needs products far beyond 32 bits on the way to 6 x 3.
TEST(FitPicture, NaturalSizeWhenItFitsElseLargestWithItsAspect) {
  const struct {
    const char* Name;
    TSize Picture, Area, Expected;
  } cases[] = {
      {"fits with room", {64, 36}, {144, 376}, {64, 36}},
      {"fits exactly", {144, 376}, {144, 376}, {144, 376}},
      {"too wide: width meets the edge", {1920, 1080}, {144, 376}, {144, 81}},
      {"too tall: height meets the edge", {100, 1000}, {144, 376}, {38, 376}},
      {"too wide and too tall", {4000, 3000}, {400, 200}, {267, 200}},
      {"one side too large only", {200, 50}, {100, 400}, {100, 25}},
      {"rounded to the nearest pixel", {3, 2}, {2, 2}, {2, 1}},
      {"a stripe keeps one pixel", {10000, 1}, {100, 100}, {100, 1}},
      {"an empty area shows nothing", {64, 36}, {0, 376}, {0, 0}},
      {"an empty picture shows nothing", {0, 36}, {144, 376}, {0, 0}},
      {"huge sides do not overflow", {2000000000, 1000000000}, {2000000000, 3}, {6, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSize fitted = FitPicture(c.Picture, c.Area);
    EXPECT_EQ(fitted.Width, c.Expected.Width);
    EXPECT_EQ(fitted.Height, c.Expected.Height);
  }
}

// The layout's font is 32/3 pixels high, and a width grows by the ratio to it: 12 pixels give 128
// * 12 / (32/3) = 144. NaN compares false with every number, so its row checks that it ends up
// with the unchanged width too.
TEST(ScaledWidth, GrowsWithAFontLargerThanTheLayoutsOnly) {
  const struct {
    const char* Name;
    int Width;
    double FontPixels;
    int Expected;
  } cases[] = {
      {"the layout's own 8 points at 96 DPI", 128, 32.0 / 3, 128},
      {"9 points at 96 DPI", 128, 12.0, 144},
      {"10 points at 96 DPI", 200, 40.0 / 3, 250},
      {"8 points at 192 DPI", 50, 64.0 / 3, 100},
      {"a smaller font keeps the width", 150, 8.0, 150},
      {"no font size known keeps the width", 64, 0.0, 64},
      {"a nonsense size keeps the width", 64, std::numeric_limits<double>::quiet_NaN(), 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(viewrules::ScaledWidth(c.Width, c.FontPixels), c.Expected);
  }
}

TEST(FolderState, TellsAnEmptyFolderFromAMissingAndAnUnreadableOne) {
  TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir.Path() / "empty");
  std::ofstream(dir.Path() / "file.save") << "x";
  // A link to itself: following it never reaches a folder, so the system gives up with an error
  // other than "not found".
  fs::create_directory_symlink(dir.Path() / "loop", dir.Path() / "loop");
  // Longer than the 255 bytes that common file systems allow for one name.
  const std::string longName(300, 'a');

  // The paths are joined without a separator, so dir.Dir() has to end in one. Only an unreadable
  // folder is expected to come with a reason.
  const struct {
    const char* Name;
    std::string Dir;
    viewrules::TFolderState Expected;
    bool HasReason;
  } cases[] = {
      {"an empty folder can be read", dir.Dir() + "empty/", viewrules::fsReadable, false},
      {"a folder of files can be read", dir.Dir(), viewrules::fsReadable, false},
      {"a missing folder", dir.Dir() + "gone/", viewrules::fsMissing, false},
      {"below a missing folder", dir.Dir() + "gone/deeper/", viewrules::fsMissing, false},
      {"a file is no folder", dir.Dir() + "file.save/", viewrules::fsMissing, false},
      {"a name too long for the system", dir.Dir() + longName + "/", viewrules::fsUnreadable, true},
      {"a loop of links", dir.Dir() + "loop/", viewrules::fsUnreadable, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts non-empty so that the cases without a reason pass only if FolderState clears what the
    // caller left there.
    std::string reason = "stale";
    EXPECT_EQ(viewrules::FolderState(c.Dir, reason), c.Expected);
    EXPECT_EQ(!reason.empty(), c.HasReason) << reason;
  }
}

TEST(FolderState, AFolderWithoutReadPermissionIsUnreadable) {
  // Permission bits do not stop root from reading, so the folder below would count as readable.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir.Path() / "locked");
  fs::permissions(dir.Path() / "locked", fs::perms::none);
  std::string reason;
  // EXPECT rather than ASSERT here and below: a failure must not skip the line that gives the
  // permissions back.
  EXPECT_EQ(viewrules::FolderState(dir.Dir() + "locked/", reason), viewrules::fsUnreadable);
  EXPECT_FALSE(reason.empty());
  // Without them a recursive removal could not open the folder to look inside.
  fs::permissions(dir.Path() / "locked", fs::perms::owner_all);
}

}  // namespace
