// Following the folder through the system's own watch, on a file system the
// test makes fight back: a folder deleted and made again, moved away, of
// more saves than a watch per file would allow, rewritten without rest, and
// a save renamed. The clock is still the test's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/TempDir.h"
#include "SystemWatch.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::u16string kMissing = u"This folder does not exist.";

TEST(FollowingThroughTheSystem, AFolderDeletedAndMadeAgain) {
  TempDir root;
  const fs::path dir = root.Path() / "saves";
  fs::create_directories(dir);
  WriteSaves(dir, {"a.save", "b.save"});
  TCycleRig rig(true);
  rig.Start(dir);
  ASSERT_TRUE(rig.Cycle.Following());
  ASSERT_FALSE(rig.Cycle.LookingNowAndThen());
  // Counted before the folder is touched, as ChangeSeen needs the earlier count to tell a newly
  // set timer from the old ones.
  std::size_t timers = FollowTimers(rig);
  fs::remove_all(dir);
  ASSERT_TRUE(ChangeSeen(rig, timers));
  ASSERT_TRUE(Within(rig, 2s, [&] { return rig.View.EmptyText == kMissing; }))
      << platform::ToUtf8(rig.View.EmptyText) << ", rows: " << rig.View.Rows.size()
      << ", loads: " << rig.Cycle.LoadsCompleted();
  EXPECT_TRUE(rig.View.Rows.empty());
  fs::create_directories(dir);
  WriteSaves(dir, {"x.save", "y.save", "z.save"});
  // The old watch went with the old folder, so the new one is found by a look. That is why the
  // limit is kLookAgain and a second, not the short one used for a watched folder.
  EXPECT_TRUE(Within(rig, kLookAgain + 1s, [&] { return rig.View.Rows.size() == 3; }));
  EXPECT_EQ(rig.View.EmptyText, u"");
  // Watched again: a change is seen at once.
  EXPECT_FALSE(rig.Cycle.LookingNowAndThen());
  timers = FollowTimers(rig);
  WriteSaves(dir, {"w.save"});
  ASSERT_TRUE(ChangeSeen(rig, timers));
  EXPECT_TRUE(Within(rig, 1s, [&] { return rig.View.Rows.size() == 4; }));
}

TEST(FollowingThroughTheSystem, AFolderMovedAwayAndBack) {
  TempDir root;
  const fs::path dir = root.Path() / "saves";
  fs::create_directories(dir);
  WriteSaves(dir, {"a.save", "b.save"});
  TCycleRig rig(true);
  rig.Start(dir);
  const std::size_t timers = FollowTimers(rig);
  // A watch can stay attached to the folder itself rather than to its path, so after the rename it
  // might go on reporting from the new place.
  fs::rename(dir, root.Path() / "moved");
  ASSERT_TRUE(ChangeSeen(rig, timers));
  // Its reason rather than its old rows.
  ASSERT_TRUE(Within(rig, 2s, [&] { return rig.View.EmptyText == kMissing; }))
      << platform::ToUtf8(rig.View.EmptyText) << ", rows: " << rig.View.Rows.size()
      << ", loads: " << rig.Cycle.LoadsCompleted();
  EXPECT_TRUE(rig.View.Rows.empty());
  EXPECT_EQ(rig.Cycle.List().Count(), 0);
  // Writes in the folder where it went are not this folder's.
  const int loads = rig.Cycle.LoadsCompleted();
  WriteSaves(root.Path() / "moved", {"c.save"});
  // Two seconds are well past the settling time, so a write wrongly taken for this folder's would
  // have led to a load by now.
  rig.Advance(2s);
  EXPECT_EQ(rig.Cycle.LoadsCompleted(), loads);
  fs::rename(root.Path() / "moved", dir);
  // Three rows: a.save and b.save, and the c.save written while the folder was away.
  EXPECT_TRUE(Within(rig, kLookAgain + 1s, [&] { return rig.View.Rows.size() == 3; }));
  EXPECT_FALSE(rig.Cycle.LookingNowAndThen());
}

TEST(FollowingThroughTheSystem, ARewriteOfAnySaveInALargeFolder) {
  TempDir dir;
  for (int i = 1; i <= 1500; ++i) {
    char name[32];
    // Four digits with leading zeros make the order by name the order by number, so "save
    // 1500.save" is row 1499, the last one.
    std::snprintf(name, sizeof name, "save %04d.save", i);
    WriteSave(dir.Path(), {.File = name, .Chapter = 1, .ScreenshotWidth = 0});
  }
  TCycleRig rig(true);
  rig.Start(dir.Path());
  ASSERT_EQ(rig.View.Rows.size(), 1500U);
  // Rewritten in place, as a save past the first 1,024.
  savewriter::SaveContent save = savewriter::SampleSave(0, 1, 1);
  // Differs from the chapter 1 the loop gave each save, so the text checked below can only come
  // from the rewritten file.
  save.Chapter = 99;
  const std::size_t timers = FollowTimers(rig);
  savewriter::WriteFile(dir.Path() / "save 1500.save", savewriter::BuildSave(save));
  ASSERT_TRUE(ChangeSeen(rig, timers));
  EXPECT_TRUE(Within(rig, 1s, [&] { return rig.Cycle.List().Text(1499, scChapter) == u"99"; }));
}

TEST(FollowingThroughTheSystem, ASaveRewrittenEvery200Milliseconds) {
  TempDir dir;
  WriteSaves(dir.Path(), {"a.save", "b.save"});
  TCycleRig rig(true);
  rig.Start(dir.Path());
  const auto start = rig.Now;
  std::vector<std::chrono::milliseconds> reloads;
  std::vector<std::u16string> shown;
  std::uint32_t chapter = 10;
  for (int step = 0; step < 25; ++step) {
    savewriter::SaveContent save = savewriter::SampleSave(0, 2, 2);
    // Raised before it is written: the 25 steps write chapters 11 to 35, and 35 is what the list
    // has to show in the end.
    save.Chapter = ++chapter;
    const std::size_t timers = FollowTimers(rig);
    const int loads = rig.Cycle.LoadsCompleted();
    savewriter::WriteFile(dir.Path() / "a.save", savewriter::BuildSave(save));
    ASSERT_TRUE(ChangeSeen(rig, timers));
    // Shorter than the settling time, so the folder does not come to rest between two writes and a
    // reload has to come from the limit of 2 seconds.
    rig.Advance(200ms);
    if (rig.Cycle.LoadsCompleted() > loads) {
      // Taken after the advance, so a time is known only to the 200 ms step. Two reloads 2 seconds
      // apart may therefore measure up to 2200 ms, the bound used below.
      reloads.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(rig.Now - start));
      shown.push_back(rig.Cycle.List().Text(0, scChapter));
      // The file was written before the clock moved, so a reload within this step has to show this
      // step's chapter and not an earlier one.
      EXPECT_EQ(shown.back(), platform::FromUtf8(std::to_string(chapter)));
    }
  }
  // At least every 2 seconds, the save as it was then.
  ASSERT_GE(reloads.size(), 2U);
  EXPECT_LE(reloads.front(), 2000ms);
  for (std::size_t i = 1; i < reloads.size(); ++i) EXPECT_LE(reloads[i] - reloads[i - 1], 2200ms);
  // Once the writes stop, the last one is shown.
  EXPECT_TRUE(Within(rig, 1s, [&] { return rig.Cycle.List().Text(0, scChapter) == u"35"; }));
}

TEST(FollowingThroughTheSystem, ARenameKeepsTheSelection) {
  TempDir dir;
  WriteSaves(dir.Path(), {"a.save", "b.save", "c.save"});
  TCycleRig rig(true);
  rig.Start(dir.Path());
  rig.ClickRow(1);
  const std::size_t timers = FollowTimers(rig);
  fs::rename(dir.Path() / "b.save", dir.Path() / "renamed.save");
  ASSERT_TRUE(ChangeSeen(rig, timers));
  // The first load was Start's, the second is the one the rename brought.
  ASSERT_TRUE(Within(rig, 1s, [&] { return rig.Cycle.LoadsCompleted() == 2; }));
  EXPECT_EQ(rig.View.Rows, (std::vector<std::string>{"a.save", "c.save", "renamed.save"}));
  // b.save was row 1. Under its new name it sorts behind c.save, so the selection has to move to
  // row 2, in the list and in the view alike.
  EXPECT_EQ(rig.Cycle.List().Selected(), 2);
  EXPECT_EQ(rig.View.Selection, 2);
}

}  // namespace

namespace {

// Reading the saves must not count as a change of the folder: each load would otherwise set off
// the next one, without end.
TEST(FollowingThroughTheSystem, ALoadDoesNotFollowItsOwnReading) {
  TempDir dir;
  WriteSaves(dir.Path(), {"a.save", "b.save", "c.save"});
  TCycleRig rig(true);
  // Every screenshot read again from its file when previewed.
  rig.Cycle.SetLoadSettings([](TLoadSettings& settings) { settings.KeptScreenshotMemory = 0; });
  rig.Start(dir.Path());
  for (std::int32_t row = 0; row < 3; ++row) {
    rig.ClickRow(row);
    // The preview is read in the background, so each one is awaited before the next click. That
    // way all three files have really been opened again.
    ASSERT_TRUE(rig.WaitFor([&] { return rig.Called("ShowPreview(4x3, " + rig.View.Rows[std::size_t(row)] + ")"); }));
  }
  rig.Cycle.Reload();
  ASSERT_TRUE(rig.Settle());
  // The condition is never true, so this waits the full 300 ms. The system needs real time to
  // report something; moving the test's clock gives it none.
  rig.WaitFor([] { return false; }, std::chrono::milliseconds(300));
  rig.Advance(5s);
  // Start's load and the Reload above, and none that followed from their reading.
  EXPECT_EQ(rig.Cycle.LoadsCompleted(), 2);
  EXPECT_EQ(FollowTimers(rig), 0U);
}

}  // namespace
