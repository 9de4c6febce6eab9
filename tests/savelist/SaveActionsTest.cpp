// What a row's menu, the copy key and a drag give for a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/TempDir.h"
#include "CycleRig.h"
#include "savelist/SaveActions.h"

namespace fs = std::filesystem;

namespace {

// The path of name in dir as the platform writes it.
std::string PathText(const fs::path& dir, const std::string& name) {
  return Utf8Name((dir / fs::path(Native(name))).native());
}

TEST(SaveActions, EachMenuEntryActsOnTheSaveOfItsRow) {
  TempDir dir;
  WriteSaves(dir.Path(), {"a.save", "b.save"});
  // A save cut short after its header is listed, and its menu works.
  std::ofstream(dir.Path() / "damaged.save", std::ios::binary) << "VRDA";
  TCycleRig rig;
  rig.Start(dir.Path());
  ASSERT_EQ(rig.View.Rows, (std::vector<std::string>{"a.save", "b.save", "damaged.save"}));
  const std::string folder = Utf8Name(dir.Path().native());
  struct TCase {
    TSaveAction Action;
    std::int32_t Row;
    std::string Call;
  } const cases[] = {
      {saShowInFolder, 1, "OpenFileManager(" + folder + ", b.save)"},
      {saOpenFolder, 1, "OpenFolder(" + folder + ")"},
      {saCopyPath, 1, "CopySave(" + PathText(dir.Path(), "b.save") + ", " + PathText(dir.Path(), "b.save") + ")"},
      {saCopyName, 1, "CopyText(b.save)"},
      {saCopyPath, 2,
       "CopySave(" + PathText(dir.Path(), "damaged.save") + ", " + PathText(dir.Path(), "damaged.save") + ")"},
      {saShowInFolder, 2, "OpenFileManager(" + folder + ", damaged.save)"},
  };
  for (const TCase& c : cases) {
    rig.ForgetCalls();
    EXPECT_TRUE(rig.Cycle.RunAction(c.Action, c.Row)) << c.Call;
    EXPECT_EQ(rig.View.Calls, TCalls{c.Call});
  }
  // No save, no action: no row, a row past the end.
  for (const std::int32_t row : {-1, 3}) {
    rig.ForgetCalls();
    EXPECT_FALSE(rig.Cycle.RunAction(saCopyPath, row));
    EXPECT_EQ(rig.View.Calls, TCalls{});
    EXPECT_FALSE(rig.Cycle.FileOfRow(row).has_value());
  }
}

TEST(SaveActions, TheCopyKeyAndADragGiveTheSelectedSavesFile) {
  TempDir dir;
  WriteSaves(dir.Path(), {"a.save", "b.save"});
  TCycleRig rig;
  rig.Start(dir.Path());
  rig.ClickRow(1);
  rig.Cycle.CopySelected();
  const TSaveFile expected{(dir.Path() / "b.save").native(), platform::FromUtf8(PathText(dir.Path(), "b.save"))};
  EXPECT_EQ(rig.View.Copied, expected);
  EXPECT_EQ(rig.Cycle.FileOfRow(1), expected);
  // With nothing selected the copy key copies nothing.
  rig.ClickRow(-1);
  rig.ForgetCalls();
  rig.Cycle.CopySelected();
  EXPECT_EQ(rig.View.Calls, TCalls{});
}

TEST(SaveActions, ANameThatIsNotTextKeepsItsFileAndShowsAStandIn) {
  // Where names are bytes, 0xFF is no UTF-8; elsewhere the name is U+FFFD.
  TempDir dir;
  const platform::TNativeString name = Native("\xff odd.save");
  WriteSaves(dir.Path(), {Utf8Name(name)});
  std::error_code ignored;
  fs::rename(dir.Path() / fs::path(Native(Utf8Name(name))), dir.Path() / fs::path(name), ignored);
  TCycleRig rig;
  rig.Start(dir.Path());
  ASSERT_EQ(rig.Cycle.List().Count(), 1);
  const std::optional<TSaveFile> file = rig.Cycle.FileOfRow(0);
  ASSERT_TRUE(file.has_value());
  // The path names the very file; its text says what it can.
  EXPECT_EQ(fs::path(file->Path).filename().native(), name);
  EXPECT_TRUE(fs::exists(fs::path(file->Path)));
  EXPECT_EQ(platform::ToUtf8(file->Text), PathText(dir.Path(), "\xef\xbf\xbd odd.save"));
  rig.Cycle.RunAction(saCopyName, 0);
  EXPECT_EQ(rig.View.Copied.Text, u"\uFFFD odd.save");
}

TEST(SaveActions, ARelativeFolderGivesAFullPath) {
  const fs::path current = fs::current_path();
  EXPECT_EQ(fs::path(FullSavePath(Native("."), Native("x.save"))), current / "x.save");
  EXPECT_EQ(fs::path(FullSavePath(Native("sub"), Native("x.save"))), current / "sub" / "x.save");
  EXPECT_EQ(fs::path(FullSavePath(Native(""), Native("x.save"))), current / "x.save");
}

}  // namespace
