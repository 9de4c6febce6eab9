// Following the folder through a watch the test triggers, on the test's
// clock: when a change is taken up, when it is not, what a followed reload
// keeps, and a folder the system does not watch.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/TempDir.h"
#include "CycleRig.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// When the cycles after the first began, on the test's clock from start.
std::vector<std::chrono::milliseconds> ReloadTimes(const TCycleRig& rig, TCycleRig::TClock::time_point start) {
  std::vector<std::chrono::milliseconds> times;
  // Begins at 1 because entry 0 is the cycle that Start or FormCreate set going, not a reload.
  for (std::size_t i = 1; i < rig.View.CyclesStarted.size(); ++i)
    times.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(rig.View.CyclesStarted[i] - start));
  return times;
}

// A folder's changes on a time line, and when reloads are to begin. Both count from the moment the
// first load is done, so {0, 300, 400} with {900ms} means one reload, 500 ms after the last of
// three changes.
struct TTimingCase {
  const char* Title;
  std::vector<int> ChangesAt;  // milliseconds after the start
  std::vector<std::chrono::milliseconds> Reloads;
};

// Two rules meet here: a reload begins 500 ms after the last change, but at most 2 seconds after
// the first one not yet taken up. With changes each 0.4 s, the first at 0 forces a reload at 2000.
// The change at 2000 opens a new wait, the one at 2400 prolongs it, and 2400 + 500 gives 2900.
const TTimingCase kTimingCases[] = {
    {"one change: once it has settled", {0}, {500ms}},
    {"a change that comes later", {1200}, {1700ms}},
    {"changes close together: after the last", {0, 300, 400}, {900ms}},
    {"changes apart: one reload each", {0, 1000}, {500ms, 1500ms}},
    // A folder that never comes to rest is still listed every 2 seconds.
    {"changes every 0.2 s",
     {0,    200,  400,  600,  800,  1000, 1200, 1400, 1600, 1800, 2000, 2200,
      2400, 2600, 2800, 3000, 3200, 3400, 3600, 3800, 4000, 4200, 4400},
     {2000ms, 4000ms, 4900ms}},
    {"changes every 0.4 s", {0, 400, 800, 1200, 1600, 2000, 2400}, {2000ms, 2900ms}},
};

TEST(Following, TakesChangesUpOnceTheyHaveSettled) {
  TempDir dir;
  WriteSaves(dir.Path(), {"a.save", "b.save"});
  for (const TTimingCase& c : kTimingCases) {
    SCOPED_TRACE(c.Title);
    TCycleRig rig;
    rig.Start(dir.Path());
    ASSERT_TRUE(rig.Cycle.Following());
    ASSERT_FALSE(rig.Cycle.LookingNowAndThen());
    const auto start = rig.Now;
    // Runs to 8 seconds although the last reload expected is at 4900 ms, so that a surplus one
    // would show up in the times.
    for (int t = 0; t <= 8000; t += 100) {
      if (std::find(c.ChangesAt.begin(), c.ChangesAt.end(), t) != c.ChangesAt.end()) {
        // Reported before the clock moves on. A reload due at 2000 has run in the advance from
        // 1900, so a change at 2000 counts towards the next reload.
        rig.Watches.Change();
        rig.Deliver();
      }
      rig.Advance(100ms);
    }
    EXPECT_EQ(ReloadTimes(rig, start), c.Reloads);
    EXPECT_EQ(rig.View.Rows, (std::vector<std::string>{"a.save", "b.save"}));
    // One watch at a time, one for each load.
    EXPECT_EQ(rig.Watches.Alive(), 1U);
    // One more than the reloads because the first load makes a watch too: three reloads make four.
    EXPECT_EQ(rig.Watches.Made(), c.Reloads.size() + 1);
  }
}

TEST(Following, ChangesDuringALoadAreTakenUpAfterIt) {
  TempDir dir;
  WriteSaves(dir.Path(), {"a.save", "b.save"});
  TCycleRig rig;
  rig.Start(dir.Path());
  // Holds the load between listing the folder and reading its saves, so the test can act at a
  // point where the list of names is already fixed.
  rig.HoldReads();
  rig.Cycle.Reload();
  ASSERT_TRUE(rig.Gate.WaitArrived(1, TCycleRig::kPatience));  // listed
  const auto start = rig.Now;
  rig.Watches.Change();
  rig.Deliver();
  // Past both the 500 ms and the 2 second limit, so the change is overdue; still no cycle may
  // begin while another is loading.
  rig.Advance(3s, false);
  EXPECT_TRUE(rig.Cycle.Loading());
  EXPECT_EQ(rig.View.CyclesStarted.size(), 2U);
  // Added after the folder was listed, so the held load cannot contain it. Only the reload that
  // follows brings it in.
  WriteSaves(dir.Path(), {"c.save"});
  rig.Gate.Open();
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(rig.View.Rows, (std::vector<std::string>{"a.save", "b.save"}));
  // Long settled by now: taken up right away.
  rig.Advance(0ms);
  // The clock stood still between Reload and start, hence 0ms for that cycle. The change was
  // reported at 0 too, but waits for the load to end, at 3000.
  EXPECT_EQ(ReloadTimes(rig, start), (std::vector<std::chrono::milliseconds>{0ms, 3000ms}));
  EXPECT_EQ(rig.View.Rows, (std::vector<std::string>{"a.save", "b.save", "c.save"}));
}

TEST(Following, NotWhileTheFolderDialogIsUp) {
  TempDir dir;
  WriteSaves(dir.Path(), {"a.save", "b.save"});
  TCycleRig rig;
  rig.Start(dir.Path());
  const auto start = rig.Now;
  std::size_t cyclesInDialog = 0;
  // A modal dialog: the window goes on delivering events and timers.
  rig.View.Ask = [&](platform::TNativeString&) {
    WriteSaves(dir.Path(), {"c.save"});
    rig.Watches.Change();
    rig.Deliver();
    rig.Advance(5s);
    // Noted in here because the count goes on growing once the dialog has closed.
    cyclesInDialog = rig.View.CyclesStarted.size();
    return false;
  };
  rig.Cycle.btnPathClick(true);
  EXPECT_EQ(cyclesInDialog, 2U);  // only the dialog's own
  EXPECT_EQ(rig.View.Rows, (std::vector<std::string>{"a.save", "b.save"}));
  rig.Advance(1s);
  // The cycle at 0ms belongs to the click itself. The followed one begins at 5000 as the dialog
  // goes, not at 5500: the change had settled long before and is not made to wait again.
  EXPECT_EQ(ReloadTimes(rig, start), (std::vector<std::chrono::milliseconds>{0ms, 5000ms}));
  EXPECT_EQ(rig.View.Rows, (std::vector<std::string>{"a.save", "b.save", "c.save"}));
}

TEST(Following, NotWhileAnErrorIsShown) {
  TempDir dir;
  WriteSaves(dir.Path(), {"a.save"});
  TCycleRig rig;
  bool fail = true;
  // Throwing while the texts of a row are made is what gets the error message shown. The flag lets
  // the same function succeed in the reload afterwards.
  rig.Cycle.SetRowTexts([&](const TVordaSave& save) {
    if (fail) throw std::runtime_error("No texts today.");
    return SaveTexts(save);
  });
  std::size_t cyclesInMessage = 0;
  // The message box is modal too.
  rig.View.WhileError = [&] {
    // Cleared before the change is reported, so that the reload it leads to finds texts and can
    // fill the list.
    fail = false;
    rig.Watches.Change();
    rig.Deliver();
    rig.Advance(5s);
    cyclesInMessage = rig.View.CyclesStarted.size();
  };
  // Taken before Start, unlike in the other tests, because the message and its 5 seconds pass
  // within Start.
  const auto start = rig.Now;
  rig.Start(dir.Path());
  EXPECT_EQ(rig.View.Errors, std::vector<std::u16string>{u"No texts today."});
  EXPECT_EQ(cyclesInMessage, 1U);
  EXPECT_TRUE(rig.View.Rows.empty());
  rig.Advance(1s);
  // Within the settling time of the message going.
  EXPECT_EQ(ReloadTimes(rig, start), std::vector<std::chrono::milliseconds>{5500ms});
  EXPECT_EQ(rig.View.Rows, std::vector<std::string>{"a.save"});
}

TEST(Following, AStoppedListIsNotFollowedUntilF5) {
  TempDir dir;
  WriteSaves(dir.Path(), {"a.save", "b.save", "c.save"});
  TCycleRig rig;
  // Without a watch the folder would be looked at at intervals, so the test covers those looks as
  // well: they too have to cease after a stop.
  rig.Watches.Active = false;  // looked at now and then
  rig.Watches.Failure = "Too many open files";
  rig.HoldReads();
  // One read goes through and the second waits at the gate. Stopping at that point still lets the
  // second save finish, which gives the "2 of 3" below.
  rig.Gate.Let(1);
  // Called directly because Start returns with the load complete, which cannot happen while the
  // gate is closed.
  rig.Cycle.FormCreate({Native("pellomar"), dir.Path().native()});
  rig.Deliver();
  ASSERT_TRUE(rig.Gate.WaitArrived(2, TCycleRig::kPatience));
  rig.Cycle.StopLoad();
  rig.Gate.Open();
  ASSERT_TRUE(rig.Settle());
  EXPECT_FALSE(rig.Cycle.Following());
  EXPECT_EQ(rig.View.Status, u"Loading was stopped: the list is incomplete, with 2 of 3 saves.");
  WriteSaves(dir.Path(), {"d.save"});
  rig.Advance(20s);
  // Still the one cycle from FormCreate: d.save is on disk, but 20 seconds of clock bring no
  // reload.
  EXPECT_EQ(rig.View.CyclesStarted.size(), 1U);
  EXPECT_EQ(rig.View.Rows.size(), 2U);
}

// A sort and a selection, a change on disk, and what the list has to look like after the followed
// reload. Selected may differ from Select, where the selected save was renamed or has gone.
struct TKeepCase {
  const char* Title;
  std::vector<int> Clicks;  // column clicks before the change
  std::string Select;
  // What happens on disk, and what the watch reports of it.
  std::vector<std::pair<std::string, std::string>> Renames;
  // True: the watch names the old and new name of each rename. False: it reports just that
  // something changed, and the selection can be found again by name alone.
  bool ReportPairs;
  std::vector<std::string> Rows;
  std::string Selected;
  // The one column that may carry a sort arrow afterwards; the test expects none on the others.
  int ArrowColumn;
  viewrules::TSortArrow Arrow;
};

// The saves a, b and c have chapters 1, 2 and 3, so one click on the chapter column gives a, b, c
// and a second gives c, b, a. In the case of two renames, b.save becomes y.save and then x.save.
// It keeps chapter 2 and so its place between a.save and c.save, and the selection has to be
// carried through both pairs in their order.
const TKeepCase kKeepCases[] = {
    {"the selected save", {}, "c.save", {}, false, {"a.save", "b.save", "c.save"}, "c.save", scFile, viewrules::saUp},
    {"the sort",
     {scChapter, scChapter},
     "b.save",
     {},
     false,
     {"c.save", "b.save", "a.save"},
     "b.save",
     scChapter,
     viewrules::saDown},
    {"the sort ascending",
     {scChapter},
     "b.save",
     {},
     false,
     {"a.save", "b.save", "c.save"},
     "b.save",
     scChapter,
     viewrules::saUp},
    {"a rename reported as a pair",
     {},
     "b.save",
     {{"b.save", "z.save"}},
     true,
     {"a.save", "c.save", "z.save"},
     "z.save",
     scFile,
     viewrules::saUp},
    {"renames one after the other",
     {scChapter},
     "b.save",
     {{"b.save", "y.save"}, {"y.save", "x.save"}},
     true,
     {"a.save", "x.save", "c.save"},
     "x.save",
     scChapter,
     viewrules::saUp},
    {"a rename of another save",
     {},
     "b.save",
     {{"c.save", "d.save"}},
     true,
     {"a.save", "b.save", "d.save"},
     "b.save",
     scFile,
     viewrules::saUp},
    // A save written beside and renamed onto the selected one stays selected.
    {"a save replaced by a rename onto it",
     {},
     "b.save",
     {{"c.save", "b.save"}},
     true,
     {"a.save", "b.save"},
     "b.save",
     scFile,
     viewrules::saUp},
    {"the selected save renamed onto another",
     {},
     "b.save",
     {{"b.save", "c.save"}},
     true,
     {"a.save", "c.save"},
     "c.save",
     scFile,
     viewrules::saUp},
    // Without the pair the save is gone from the list: the first row then.
    {"a rename seen as a change",
     {},
     "b.save",
     {{"b.save", "z.save"}},
     false,
     {"a.save", "c.save", "z.save"},
     "a.save",
     scFile,
     viewrules::saUp},
};

TEST(Following, AFollowedReloadKeepsSelectionAndSort) {
  for (const TKeepCase& c : kKeepCases) {
    SCOPED_TRACE(c.Title);
    TempDir dir;
    WriteSaves(dir.Path(), {"a.save", "b.save", "c.save"});  // chapters 1, 2, 3
    TCycleRig rig;
    rig.Start(dir.Path());
    for (const int column : c.Clicks) rig.Cycle.lstMainColumnClick(column);
    // Looked up by name after the column clicks, as the sort decides which row a save is in.
    const std::int32_t row = rig.Cycle.List().Find(Native(c.Select));
    rig.ClickRow(row);
    for (const auto& [from, to] : c.Renames) fs::rename(dir.Path() / from, dir.Path() / to);
    rig.Watches.Change(c.ReportPairs ? c.Renames : std::vector<std::pair<std::string, std::string>>{});
    rig.Deliver();
    // Clicking the row has already shown a preview. Forgetting it means that the ShowPreview
    // expected below has to come from the reload.
    rig.ForgetCalls();
    // Exactly the settling time, so the reload has to begin at its very end.
    rig.Advance(500ms);
    EXPECT_EQ(rig.Cycle.LoadsCompleted(), 2);
    EXPECT_EQ(rig.View.Rows, c.Rows);
    EXPECT_EQ(rig.SelectedName(), c.Selected);
    EXPECT_EQ(rig.View.Selection, rig.Cycle.List().Selected());
    EXPECT_TRUE(rig.Called("ShowPreview(4x3, " + c.Selected + ")"));
    for (int column = 0; column < scColumnCount; ++column)
      EXPECT_EQ(rig.Cycle.List().SortOrder().Arrow(column), column == c.ArrowColumn ? c.Arrow : viewrules::saNone)
          << "column " << column;
    // The next click on the column sorted goes on from there.
    const std::vector<std::string> before = rig.View.Rows;
    // Shows that the sort itself was kept and not just the order of rows. A second click on a
    // column turns its direction, and as no two saves share a name or chapter the result is the
    // exact reverse.
    rig.Cycle.lstMainColumnClick(c.ArrowColumn);
    EXPECT_EQ(rig.View.Rows, std::vector<std::string>(before.rbegin(), before.rend()));
  }
}

// A reload asked for by the user drops what a followed one keeps: the sort goes back to file name
// and the selection to the first row.
TEST(Following, F5StartsFromTheSortByFileName) {
  TempDir dir;
  WriteSaves(dir.Path(), {"a.save", "b.save", "c.save"});
  TCycleRig rig;
  rig.Start(dir.Path());
  rig.Cycle.lstMainColumnClick(scChapter);
  rig.Cycle.lstMainColumnClick(scChapter);
  // Two clicks sorted by chapter downwards, so row 0 is the save with chapter 3. It is neither the
  // first by name nor the row expected to be selected afterwards.
  rig.ClickRow(0);  // c.save
  rig.Watches.Change();
  rig.Deliver();
  rig.Cycle.Reload();  // before the change has settled
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(rig.View.Rows, (std::vector<std::string>{"a.save", "b.save", "c.save"}));
  EXPECT_EQ(rig.SelectedName(), "a.save");
  // The change was taken up by that load.
  rig.Advance(5s);
  // Start's load and the Reload. A third would mean that the timer of the earlier change had
  // outlived the load that took it up.
  EXPECT_EQ(rig.Cycle.LoadsCompleted(), 2);
}

TEST(Following, AFolderGoneIsFollowedAgainOnceBack) {
  TempDir root;
  const fs::path dir = root.Path() / "saves";
  fs::create_directories(dir);
  WriteSaves(dir, {"a.save", "b.save"});
  TCycleRig rig;
  rig.Start(dir);
  // Renamed rather than removed, which takes the folder from its path in one step.
  fs::rename(dir, root.Path() / "elsewhere");
  rig.Watches.Change({}, true);
  rig.Deliver();
  rig.Advance(500ms);
  EXPECT_TRUE(rig.View.Rows.empty());
  EXPECT_EQ(rig.View.EmptyText, u"This folder does not exist.");
  EXPECT_TRUE(rig.Cycle.LookingNowAndThen());
  // There is nothing to watch while the folder is missing, so the looks alone have to find it
  // again.
  EXPECT_EQ(rig.Watches.Alive(), 0U);
  EXPECT_EQ(rig.View.Status, u"");  // the empty list says why already
  // Nothing there yet: looked at, not loaded.
  rig.Advance(kLookAgain);
  // The second load was the one that found the folder gone. A look that finds it still gone sees
  // no difference and must not load.
  EXPECT_EQ(rig.Cycle.LoadsCompleted(), 2);
  fs::create_directories(dir);
  WriteSaves(dir, {"x.save", "y.save", "z.save"});
  // The next look finds the folder and its three saves in one, so a single load is enough.
  rig.Advance(kLookAgain);
  EXPECT_EQ(rig.Cycle.LoadsCompleted(), 3);
  EXPECT_EQ(rig.View.Rows, (std::vector<std::string>{"x.save", "y.save", "z.save"}));
  EXPECT_EQ(rig.View.EmptyText, u"");
  // Watched again, not looked at.
  EXPECT_FALSE(rig.Cycle.LookingNowAndThen());
  EXPECT_EQ(rig.Watches.Alive(), 1U);
  rig.Advance(10s);
  // Neither a leftover look nor the new watch may load again while nothing changes.
  EXPECT_EQ(rig.Cycle.LoadsCompleted(), 3);
}

TEST(Following, AFolderTheSystemDoesNotWatchIsLookedAtEveryFewSeconds) {
  TempDir dir;
  WriteSaves(dir.Path(), {"a.save", "b.save"});
  TCycleRig rig;
  rig.Watches.Active = false;
  // On Linux this is the text of ENOSPC, which inotify gives when the user's limit of watches is
  // reached, not just when a disk is full. It has to reach the status line unchanged, between the
  // brackets.
  rig.Watches.Failure = "No space left on device";
  rig.Start(dir.Path());
  // Looking at intervals counts as following too, so both questions are answered with yes.
  EXPECT_TRUE(rig.Cycle.Following());
  EXPECT_TRUE(rig.Cycle.LookingNowAndThen());
  const std::u16string notWatched =
      u"The system reports no changes of this folder (No space left on device): it is looked at every few "
      u"seconds.";
  EXPECT_EQ(rig.View.Status, notWatched);
  // Nothing changes: nothing is loaded.
  rig.Advance(10s);
  EXPECT_EQ(rig.Cycle.LoadsCompleted(), 1);
  // Each kind of change is seen within a look.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a save added", [&] { WriteSaves(dir.Path(), {"c.save"}); }},
      {"a save rewritten", [&] { WriteSave(dir.Path(), {.File = "a.save", .Chapter = 77, .ScreenshotWidth = 9}); }},
      {"a save removed", [&] { fs::remove(dir.Path() / "b.save"); }},
  };
  int loads = 1;
  for (const auto& [title, change] : changes) {
    SCOPED_TRACE(title);
    change();
    // One interval must bring one load, no more: a look that took its own load for a change would
    // count further here.
    rig.Advance(kLookAgain);
    EXPECT_EQ(rig.Cycle.LoadsCompleted(), ++loads);
    // The notice has to be there again after each reload, as the folder is still not watched.
    EXPECT_EQ(rig.View.Status, notWatched);
  }
  // What the three changes add up to: c.save came, b.save went, and a.save was rewritten in place
  // with chapter 77.
  EXPECT_EQ(rig.View.Rows, (std::vector<std::string>{"a.save", "c.save"}));
  EXPECT_EQ(rig.Cycle.List().Text(0, scChapter), u"77");
}

}  // namespace

namespace {

// One thing done to a folder with a.save and b.save in it, and whether FolderLook must give
// another value afterwards. Seen is false where the list of saves would stay the same.
struct TLookCase {
  const char* Title;
  std::function<void(const fs::path& dir)> Change;
  bool Seen;
};

const TLookCase kLookCases[] = {
    {"nothing", [](const fs::path&) {}, false},
    {"a save added", [](const fs::path& d) { WriteSaves(d, {"new.save"}); }, true},
    {"a save in capitals added", [](const fs::path& d) { WriteSaves(d, {"NEW.SAVE"}); }, true},
    {"a save removed", [](const fs::path& d) { fs::remove(d / "a.save"); }, true},
    {"a save renamed", [](const fs::path& d) { fs::rename(d / "a.save", d / "c.save"); }, true},
    {"a save rewritten, its size the same",
     [](const fs::path& d) {
       // The new time is set by hand because a rewrite this soon may get the same time stamp as
       // before. With the size equal as well, the look would have nothing to go by.
       const auto before = fs::last_write_time(d / "a.save");
       WriteSave(d, {.File = "a.save", .Chapter = 1});
       fs::last_write_time(d / "a.save", before + std::chrono::seconds(1));
     },
     true},
    {"a save rewritten, its size another",
     [](const fs::path& d) { WriteSave(d, {.File = "a.save", .ScreenshotWidth = 8}); }, true},
    {"another file added",
     [](const fs::path& d) {
       savewriter::WriteFile(d / "notes.txt", {1, 2});
     },
     false},
    {"a file named almost like a save", [](const fs::path& d) { savewriter::WriteFile(d / "a.saves", {1}); }, false},
    {"the folder emptied",
     [](const fs::path& d) {
       // Both saves go but the folder stays, unlike in the case after this one, where the folder
       // itself is removed.
       fs::remove(d / "a.save");
       fs::remove(d / "b.save");
     },
     true},
    {"the folder removed", [](const fs::path& d) { fs::remove_all(d); }, true},
};

TEST(FolderLook, SeesWhatChangesTheList) {
  for (const TLookCase& c : kLookCases) {
    SCOPED_TRACE(c.Title);
    TempDir root;
    const fs::path dir = root.Path() / "saves";
    fs::create_directories(dir);
    WriteSaves(dir, {"a.save", "b.save"});
    // FolderLook is given the folder with its delimiter at the end, the form used in both tests
    // here.
    const platform::TNativeString folder = platform::WithTrailingDelimiter(dir.native());
    const std::uint64_t before = FolderLook(folder);
    // Two looks at an untouched folder have to agree, as a difference is what sets off a load.
    EXPECT_EQ(FolderLook(folder), before);
    c.Change(dir);
    EXPECT_EQ(FolderLook(folder) != before, c.Seen);
  }
}

TEST(FolderLook, TellsAMissingFolderFromAnEmptyOne) {
  TempDir root;
  const platform::TNativeString folder = platform::WithTrailingDelimiter((root.Path() / "saves").native());
  // Taken before the folder is made. If both gave the same value, a missing folder that came back
  // empty would go unnoticed and the list would go on saying that it does not exist.
  const std::uint64_t missing = FolderLook(folder);
  fs::create_directories(root.Path() / "saves");
  EXPECT_NE(FolderLook(folder), missing);
}

}  // namespace
