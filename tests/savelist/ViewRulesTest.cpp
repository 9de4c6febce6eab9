// The layout rules the windows share: the preview's fit, column widths for a
// larger font, and why a folder lists nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/NativeNames.h"
#include "../support/TempDir.h"
#include "savelist/ViewRules.h"

namespace {

using viewrules::FitPicture;
using viewrules::TSize;

// A picture that fits keeps its size. Otherwise the tighter side decides: 1920x1080 in 144x376
// takes width 144 and height 144 * 1080 / 1920 = 81, while 100x1000 takes height 376 and width
// 37.6, rounded to 38. The 10000x1 stripe would round to height 0 and is held at 1, but an area or
// picture with a zero side gives 0x0. In the huge case 3 * 2000000000 is already beyond 32 bits.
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

// The layout's font is 8 points at 96 DPI, 8 * 96 / 72 = 32/3 pixels, and a width grows by the
// ratio to it: 12 pixels give 12 / (32/3) = 1.125, so 128 becomes 144. Ratios below 1 are not
// applied. NaN compares false with everything, so a plain "smaller than" check would let it
// through.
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

// The preview gets what the list leaves, and closes unless that is more than MinPane: 741 - 710 =
// 31 stays, 741 - 711 = 30 closes and the list takes all 741. The list in turn is held at MinPane
// or wider, so 10 becomes 30 and leaves 711. The available width outranks that minimum: with 20
// available the list gets 20, not 30.
TEST(SplitPanes, TheListKeepsItsStripeAndANarrowPreviewCloses) {
  const struct {
    const char* Name;
    int Available, ListWidth, MinPane;
    viewrules::TPaneWidths Expected;
  } cases[] = {
      {"the layout's own split", 741, 597, 30, {597, 144}},
      {"a preview of 31 stays", 741, 710, 30, {710, 31}},
      {"a preview of 30 closes", 741, 711, 30, {741, 0}},
      {"a preview of 1 closes", 741, 740, 30, {741, 0}},
      {"dragged beyond the right edge", 741, 900, 30, {741, 0}},
      {"the list stops at its stripe", 741, 10, 30, {30, 711}},
      {"dragged beyond the left edge", 741, -50, 30, {30, 711}},
      {"twice the scale", 1482, 40, 60, {60, 1422}},
      {"a pane narrower than the stripe", 20, 5, 30, {20, 0}},
      {"no room at all", 0, 10, 30, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(viewrules::SplitPanes(c.Available, c.ListWidth, c.MinPane), c.Expected);
  }
}

// A path of the table in native form, with the platform's delimiters.
platform::TNativeString NativePath(const char16_t* path) {
  return platform::WithNativeDelimiters(platform::NativeFromDisplay(path));
}

// Just one trailing delimiter goes, so "a/b//" keeps its first. "/" stays whole because nothing
// would be left of it, whereas "C:/" does become "C:".
TEST(FolderLineText, NoTrailingDelimiterButTheBareRoot) {
  const struct {
    const char16_t* Path;
    const char16_t* Expected;
  } cases[] = {
      {u"saves", u"saves"}, {u"saves/", u"saves"}, {u"/home/saves/", u"/home/saves"}, {u"/", u"/"}, {u"C:/", u"C:"},
      {u"", u""},           {u"a/b//", u"a/b/"},
  };
  for (const auto& c : cases) {
    // The row's index stands in for a name; the subtraction works only because c is a reference
    // into the array, not a copy.
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(viewrules::FolderLineText(NativePath(c.Path)), NativePath(c.Expected));
  }
}

// order[column] is the direction the column's next sort will take, 1 or -1, and Sorted() turns it
// round for that column alone. Chapter therefore goes 1, -1 and, after sorts by other columns, 1
// again.
TEST(SortOrder, EachColumnAlternatesOnItsOwnAndTheArrowShowsTheLastSort) {
  viewrules::TSortOrder order;
  for (int column = 0; column < scColumnCount; ++column) {
    EXPECT_EQ(order[column], 1) << column;
    EXPECT_EQ(order.Arrow(column), viewrules::saNone) << column;
  }
  // The load's own sort by file name, then "Chapter" twice, "Name", "File"
  // and "Name" again: each column alternates on its own.
  const struct {
    int Column;
    std::int32_t Applied;
    viewrules::TSortArrow Arrow;
  } sorts[] = {{scFile, 1, viewrules::saUp},   {scChapter, 1, viewrules::saUp}, {scChapter, -1, viewrules::saDown},
               {scName, 1, viewrules::saUp},   {scFile, -1, viewrules::saDown}, {scName, -1, viewrules::saDown},
               {scChapter, 1, viewrules::saUp}};
  for (const auto& s : sorts) {
    SCOPED_TRACE(s.Column);
    // The direction has to be read before Sorted(), which already prepares the opposite one for
    // the next time.
    EXPECT_EQ(order[s.Column], s.Applied);
    order.Sorted(s.Column);
    EXPECT_EQ(order.LastColumn(), s.Column);
    for (int column = 0; column < scColumnCount; ++column)
      EXPECT_EQ(order.Arrow(column), column == s.Column ? s.Arrow : viewrules::saNone) << column;
  }
  // This column was never sorted, so the sorts of the others must have left it at 1.
  EXPECT_EQ(order[scWorld], 1);
  // Chapter was sorted three times and now stands at -1, so the loop below shows that directions
  // are reset as well as the arrow.
  order.Reset();
  EXPECT_EQ(order.LastColumn(), -1);
  for (int column = 0; column < scColumnCount; ++column) {
    EXPECT_EQ(order[column], 1) << column;
    EXPECT_EQ(order.Arrow(column), viewrules::saNone) << column;
  }
  // A column outside the list neither sorts backwards nor changes anything.
  order.Sorted(scColumnCount);
  order.Sorted(-1);
  // Both indexes lie just outside the columns, one past the end and one before the start, and must
  // still read as the ascending default.
  EXPECT_EQ(order[scColumnCount], 1);
  EXPECT_EQ(order[-1], 1);
  EXPECT_EQ(order.LastColumn(), -1);
}

TEST(FolderState, TellsAnEmptyFolderFromAMissingOne) {
  // Must outlive the loop below, since its destructor removes the folders being examined.
  TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir.Path() / "empty");
  // The temporary stream is destroyed at the end of this statement, so the file is written and
  // closed before any case runs.
  std::ofstream(dir.Path() / "file.save") << "x";
  const platform::TNativeString delimiter(1, platform::kPathDelimiter);

  const struct {
    const char* Name;
    platform::TNativeString Dir;
    viewrules::TFolderState Expected;
  } cases[] = {
      {"an empty folder can be read", dir.Dir() + Native("empty") + delimiter, viewrules::fsReadable},
      {"a folder of files can be read", dir.Dir(), viewrules::fsReadable},
      {"a missing folder", dir.Dir() + Native("gone") + delimiter, viewrules::fsMissing},
      {"below a missing folder", dir.Dir() + Native("gone") + delimiter + Native("deeper") + delimiter,
       viewrules::fsMissing},
      {"a file is no folder", dir.Dir() + Native("file.save") + delimiter, viewrules::fsMissing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts non-empty so that the check below proves the call clears it, for missing folders too.
    std::string reason = "stale";
    EXPECT_EQ(viewrules::FolderState(c.Dir, reason), c.Expected);
    EXPECT_TRUE(reason.empty()) << reason;
  }
}

}  // namespace
