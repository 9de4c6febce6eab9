// The load cycle through a stand-in view: the start-up folder, what the end
// of a load chooses, the sort, why a list is empty, progress and stop, and
// the preview of screenshots beyond the memory kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "../support/TempDir.h"
#include "CycleRig.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// ---------------------------------------------------------------------------
// The start-up folder.

struct TStartCase {
  const char* Title;
  // The argument after the program's name (none when empty), from the
  // folders of the test: saves/ (three saves) and default/ (one).
  std::function<std::vector<std::string>(const fs::path& root)> Arguments;
  // When false, the finder leaves the folder string untouched, and a start without a usable
  // argument is expected to list the process's current directory.
  bool DefaultFolder;  // whether the game's own folder is found
  // The folder the cycle lists, as it keeps it (the folder line shows it
  // without a trailing delimiter), the rows (not compared when none) and
  // the row selected.
  std::function<std::string(const fs::path& root)> Path;
  std::vector<std::string> Rows;
  // The text "(none)" stands for no selected row, which goes with the cases whose folder holds no
  // saves.
  std::string Selected;
};

// The result depends on the current directory at the moment of the call. The table's lambdas
// therefore call it while the test stands in work/, where root/saves becomes ../saves. Called
// during static initialisation, it would be relative to somewhere else.
std::string Relative(const fs::path& path) { return fs::relative(path, fs::current_path()).string(); }

// The process's current directory for a scope.
class TCurrentDirectory {
 public:
  // The member is initialised before the body runs, so old_ holds the directory from before the
  // change. If changing the directory throws, no object exists, and there is nothing to restore.
  explicit TCurrentDirectory(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~TCurrentDirectory() {
    std::error_code ignored;
    // The overload with an error code is used because an exception leaving a destructor would end
    // the whole test program. A directory that can't be restored is passed over.
    fs::current_path(old_, ignored);
  }
  // A copy would restore the directory a second time, at the end of its own scope, and could undo
  // a later change.
  TCurrentDirectory(const TCurrentDirectory&) = delete;
  TCurrentDirectory& operator=(const TCurrentDirectory&) = delete;

 private:
  fs::path old_;
};

// Arguments and expected paths are functions because the temporary root exists only once the test
// runs. The cases cover a folder, a save inside a folder, a path that is missing and no argument
// at all, the last two both with and without the game's own folder.
const TStartCase kStartCases[] = {
    {"a folder",
     [](const fs::path& r) { return std::vector<std::string>{(r / "saves").string()}; },
     true,
     [](const fs::path& r) { return (r / "saves").string(); },
     {"Slot 1.save", "Slot 2.save", "slot 3.save"},
     "Slot 1.save"},
    {"a folder with a trailing delimiter",
     [](const fs::path& r) { return std::vector<std::string>{(r / "saves").string() + "/"}; },
     false,
     [](const fs::path& r) { return (r / "saves").string() + char(fs::path::preferred_separator); },
     {"Slot 1.save", "Slot 2.save", "slot 3.save"},
     "Slot 1.save"},
    {"a save: its folder, with it selected",
     [](const fs::path& r) { return std::vector<std::string>{(r / "saves" / "Slot 2.save").string()}; },
     true,
     [](const fs::path& r) { return (r / "saves").string(); },
     {"Slot 1.save", "Slot 2.save", "slot 3.save"},
     "Slot 2.save"},
    {"a missing path, with the game's folder",
     [](const fs::path& r) { return std::vector<std::string>{(r / "saves" / "gone").string()}; },
     true,
     [](const fs::path& r) { return (r / "default").string(); },
     {"Default.save"},
     "Default.save"},
    {"a missing path, without the game's folder",
     [](const fs::path& r) { return std::vector<std::string>{(r / "gone.save").string()}; },
     false,
     [](const fs::path&) { return fs::current_path().string(); },
     {},
     "(none)"},
    {"no argument, with the game's folder",
     [](const fs::path&) { return std::vector<std::string>{}; },
     true,
     [](const fs::path& r) { return (r / "default").string(); },
     {"Default.save"},
     "Default.save"},
    {"no argument, without the game's folder",
     [](const fs::path&) { return std::vector<std::string>{}; },
     false,
     [](const fs::path&) { return fs::current_path().string(); },
     {},
     "(none)"},
    {"a relative folder stays relative",
     [](const fs::path& r) { return std::vector<std::string>{Relative(r / "saves")}; },
     true,
     [](const fs::path& r) { return Relative(r / "saves"); },
     {"Slot 1.save", "Slot 2.save", "slot 3.save"},
     "Slot 1.save"},
    {"a relative save",
     [](const fs::path& r) { return std::vector<std::string>{Relative(r / "saves/slot 3.save")}; },
     false,
     [](const fs::path& r) { return Relative(r / "saves"); },
     {"Slot 1.save", "Slot 2.save", "slot 3.save"},
     "slot 3.save"},
};

// Runs each case with a fresh rig over the same folders, so no choice or selection carries over.
// The folder is compared twice: as the cycle keeps it, and as the view's folder line shows it.
TEST(LoadCycleStart, ChoosesTheFolderFromTheArguments) {
  TempDir root;
  fs::create_directories(root.Path() / "saves");
  fs::create_directories(root.Path() / "default");
  WriteSaves(root.Path() / "saves", {"slot 3.save", "Slot 1.save", "Slot 2.save"});
  WriteSaves(root.Path() / "default", {"Default.save"});
  // Beside the folders, so that they have a relative path on every system.
  fs::create_directories(root.Path() / "work");
  // Declared after root, so it is destroyed first and the process has left work/ before the
  // temporary tree goes. Some systems refuse to remove a directory that is somebody's current one.
  const TCurrentDirectory work(root.Path() / "work");
  for (const TStartCase& c : kStartCases) {
    SCOPED_TRACE(c.Title);
    TCycleRig rig;
    const fs::path defaultFolder = root.Path() / "default";
    // The finder writes the folder only when it reports success, so the caller can't pick up a
    // path from a failed search.
    rig.Cycle.SetDefaultFolderFinder([&](platform::TNativeString& folder) {
      if (c.DefaultFolder) folder = defaultFolder.native();
      return c.DefaultFolder;
    });
    rig.Start(c.Arguments(root.Path()));
    const std::string path = c.Path(root.Path());
    EXPECT_EQ(Utf8Name(rig.Cycle.Path()), path);
    // Only a path longer than one character loses its delimiter: "/tmp/x/saves/" is shown without
    // the last slash, while a bare "/" would stay whole, since cutting it would leave nothing to
    // show.
    const bool trailing = path.size() > 1 && path.back() == char(fs::path::preferred_separator);
    EXPECT_EQ(rig.View.FolderLine, trailing ? path.substr(0, path.size() - 1) : path);
    if (!c.Rows.empty()) {
      EXPECT_EQ(rig.View.Rows, c.Rows);
    }
    EXPECT_EQ(rig.SelectedName(), c.Selected);
    // One load, even where the argument is missing: the fallback is chosen before loading, not by
    // loading the missing path first and then another.
    EXPECT_EQ(rig.Cycle.LoadsCompleted(), 1);
  }
}

// FormCreate only posts an event, so the window can appear before the folder is read. The test
// plays the window's part by hand: it takes the event from the queue, then gives it to Handle,
// which starts the load.
TEST(LoadCycleStart, LoadsOnlyOnceTheWindowHandsOnThePostedEvent) {
  TempDir dir;
  WriteSaves(dir.Path(), {"A.save"});
  TCycleRig rig;
  // The first element takes the place of the program's name, so the folder has to be the second.
  rig.Cycle.FormCreate({Native("pellomar"), dir.Path().native()});
  EXPECT_TRUE(rig.View.Calls.empty());
  EXPECT_EQ(rig.View.TakePosted(0ms), std::deque<TCycleEvent>{ceDoLoad});
  rig.Cycle.Handle(ceDoLoad);
  // Nothing posted has been handed on since Handle, so the cycle still counts as loading however
  // quickly the reading itself went.
  EXPECT_TRUE(rig.Cycle.Loading());
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(rig.View.Rows, std::vector<std::string>{"A.save"});
}

// ---------------------------------------------------------------------------
// What the end of a load chooses.

struct TEndCase {
  const char* Title;
  // Written to the folder before Act runs, so the first load finds them. Act may add more.
  std::vector<std::string> Files;
  // What the test does after the first load, or instead of it.
  std::function<void(TCycleRig&, const fs::path&)> Act;
  std::vector<std::string> Rows;  // empty: rows are not compared
  // Compared in each case, including those that leave Rows empty because which files are read
  // before a stop or a failure isn't fixed, only how many.
  std::size_t RowCount;
  // Empty means the selection is not compared, for the same cases whose row names are open.
  // "(none)" demands that no row is selected.
  std::string Selected;
  std::u16string Status;
  std::vector<std::u16string> Errors;
  bool Following;
};

// Each Act starts its own load, because some cases must set the gate, the jobs or the row texts
// first. Checks that belong to a single case stand in its Act; those shared by all are in the test
// below.
const TEndCase kEndCases[] = {
    {"rows: sorted by file name, the first selected and previewed",
     {"b.save", "C.save", "a.save"},
     [](TCycleRig& rig, const fs::path& dir) {
       rig.Start(dir);
       EXPECT_TRUE(rig.Called("ShowSelection(0)"));
       EXPECT_TRUE(rig.Called("ShowPreview(4x3, a.save)"));
       EXPECT_EQ(rig.Cycle.List().SortOrder().Arrow(scFile), viewrules::saUp);
     },
     {"a.save", "b.save", "C.save"},
     3,
     "a.save",
     u"",
     {},
     true},
    {"a cancelled folder dialog sorts again and selects the first row",
     {"b.save", "c.save", "a.save"},
     [](TCycleRig& rig, const fs::path& dir) {
       rig.Start(dir);
       // Two clicks leave chapters descending, and the click on row 2 moves the selection off the
       // first row. The return to file names and to row 0 can then be told from a list that was
       // never touched.
       rig.Cycle.lstMainColumnClick(scChapter);
       rig.Cycle.lstMainColumnClick(scChapter);
       rig.ClickRow(2);
       rig.ForgetCalls();
       rig.Cycle.btnPathClick(true);  // the dialog is cancelled
       // Busy is shown before the dialog opens, so the dialog itself is already part of the cycle,
       // and a cancelled one has to end it again.
       EXPECT_EQ(rig.View.Calls.front(), "ShowBusy(true)");
       EXPECT_EQ(rig.View.Calls[1], "AskForFolder(" + dir.string() + ")");
       EXPECT_TRUE(rig.Called("ShowBusy(false)"));
       EXPECT_TRUE(rig.Called("ShowOrder"));
       EXPECT_TRUE(rig.Called("ShowSelection(0)"));
       EXPECT_TRUE(rig.Called("ShowPreview(4x3, a.save)"));
       // The rows are never cleared: a cancel sorts the list that is already there and reads no
       // file again.
       EXPECT_FALSE(rig.Called("ShowRows(0)"));
       EXPECT_EQ(rig.Cycle.List().SortOrder().Arrow(scFile), viewrules::saUp);
       EXPECT_EQ(rig.Cycle.List().SortOrder().Arrow(scChapter), viewrules::saNone);
       EXPECT_EQ(rig.Cycle.List().SortOrder()[scChapter], 1);
     },
     {"a.save", "b.save", "c.save"},
     3,
     "a.save",
     u"",
     {},
     true},
    {"a folder chosen in the dialog",
     {"a.save"},
     [](TCycleRig& rig, const fs::path& dir) {
       rig.Start(dir);
       fs::create_directories(dir / "other");
       WriteSaves(dir / "other", {"y.save", "x.save"});
       rig.View.Ask = [&](platform::TNativeString& folder) {
         folder = (dir / "other").native();
         return true;
       };
       rig.Cycle.btnPathClick(true);
       ASSERT_TRUE(rig.Settle());
       EXPECT_EQ(rig.View.FolderLine, (dir / "other").string());
     },
     {"x.save", "y.save"},
     2,
     "x.save",
     u"",
     {},
     true},
    {"an empty list keeps the sort directions",
     {},
     [](TCycleRig& rig, const fs::path& dir) {
       rig.Start(dir);
       // The value per column is the direction its next click will take, beginning at 1. One click
       // on chapters leaves -1; two on worlds lead back to 1 while the arrow shows the descending
       // sort just done. A reload that finds rows would reset these, one that finds none must not.
       rig.Cycle.lstMainColumnClick(scChapter);
       rig.Cycle.lstMainColumnClick(scWorld);
       rig.Cycle.lstMainColumnClick(scWorld);
       rig.Cycle.Reload();
       ASSERT_TRUE(rig.Settle());
       EXPECT_EQ(rig.Cycle.LoadsCompleted(), 2);
       EXPECT_EQ(rig.Cycle.List().SortOrder()[scChapter], -1);
       EXPECT_EQ(rig.Cycle.List().SortOrder()[scWorld], 1);
       EXPECT_EQ(rig.Cycle.List().SortOrder().Arrow(scWorld), viewrules::saDown);
       EXPECT_EQ(rig.View.EmptyText, u"There are no saves in this folder.");
     },
     {},
     0,
     "(none)",
     u"",
     {},
     true},
    {"a stopped load: the saves read so far, its counts, and the folder not followed",
     {"a.save", "b.save", "c.save", "d.save", "e.save"},
     [](TCycleRig& rig, const fs::path& dir) {
       rig.HoldReads();
       // Two reads pass and the third waits at the gate. The stop comes while it waits, and the
       // gate opens only afterwards. That third save is still finished and listed, the remaining
       // two are not, which gives 3 of 5. Opening the gate before the stop would let any number
       // through.
       rig.Gate.Let(2);
       // FormCreate and Deliver take the place of Start, which waits for the load to end and
       // couldn't return while the gate is closed.
       rig.Cycle.FormCreate({Native("pellomar"), dir.native()});
       rig.Deliver();
       ASSERT_TRUE(rig.Gate.WaitArrived(3, TCycleRig::kPatience));
       rig.Cycle.StopLoad();
       rig.Gate.Open();
       ASSERT_TRUE(rig.Settle());
       // Neither a watch nor a follow timer may remain, or the next change in the folder would
       // reload a list the user chose to cut short.
       EXPECT_EQ(rig.Watches.Alive(), 0U);
       EXPECT_TRUE(rig.View.Timers.find(ctFollow) == rig.View.Timers.end());
       EXPECT_EQ(rig.View.EmptyText, u"");
     },
     {},
     3,
     "",
     u"Loading was stopped: the list is incomplete, with 3 of 5 saves.",
     {},
     false},
    {"a failed load: the error, and the rows before the failure",
     {"a.save", "b.save", "c.save", "d.save"},
     [](TCycleRig& rig, const fs::path& dir) {
       // With one job the saves come one after another, so a failure at the third leaves exactly
       // two rows. Several jobs would make that number depend on timing.
       rig.Cycle.SetLoadSettings([](TLoadSettings& settings) { settings.Jobs = 1; });
       int made = 0;
       // The count is captured by value and kept inside the function object, which is why the
       // lambda is mutable. It goes on counting after this Act has returned.
       rig.Cycle.SetRowTexts([made](const TVordaSave& save) mutable {
         if (++made == 3) throw std::runtime_error("The disk is on fire.");
         return SaveTexts(save);
       });
       rig.Start(dir);
       EXPECT_TRUE(rig.Called("ShowBusy(false)"));
       EXPECT_TRUE(rig.Called("ShowSelection(0)"));
     },
     {},
     2,
     "",
     u"",
     {u"The disk is on fire."},
     true},
    {"a failure of no known kind",
     {"a.save", "b.save"},
     [](TCycleRig& rig, const fs::path& dir) {
       // An int carries no message, so the cycle has to fall back on its general text. The return
       // type is written out because a body that only throws would be deduced as void.
       rig.Cycle.SetRowTexts([](const TVordaSave&) -> TSaveTexts { throw 42; });
       rig.Start(dir);
       // The list has no rows here, but no reason for an empty folder is given: the folder does
       // hold saves, and the error explains the rest.
       EXPECT_EQ(rig.View.EmptyText, u"");
     },
     {},
     0,
     "(none)",
     u"",
     {u"An unexpected error ended the loading of the folder."},
     true},
};

// An ASSERT that fails inside Act leaves only that lambda, so the shared checks below still run
// and may report further failures for the same case.
TEST(LoadCycleEnd, ChoosesSortSelectionAndStatus) {
  for (const TEndCase& c : kEndCases) {
    SCOPED_TRACE(c.Title);
    TempDir dir;
    WriteSaves(dir.Path(), c.Files);
    TCycleRig rig;
    c.Act(rig, dir.Path());
    if (!c.Rows.empty()) {
      EXPECT_EQ(rig.View.Rows, c.Rows);
    }
    EXPECT_EQ(rig.View.Rows.size(), c.RowCount);
    EXPECT_EQ(rig.View.RowNames(), rig.View.Rows) << "the view was not told of the last change";
    // Every row is one of the folder's, in ascending order.
    std::vector<std::string> sorted = rig.View.Rows;
    // The order check serves the cases whose row names are open. It ignores case, so "a, b, C"
    // counts as sorted, where byte order would put C first. It relies on plain ASCII names, and on
    // no two that differ only in case, since std::sort may swap equals.
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                          [](char x, char y) { return std::tolower(x) < std::tolower(y); });
    });
    EXPECT_EQ(rig.View.Rows, sorted);
    if (!c.Selected.empty()) {
      EXPECT_EQ(rig.SelectedName(), c.Selected);
    }
    // The view's selection has to be the cycle's row number, not merely point at a save of the
    // right name.
    if (c.RowCount > 0) {
      EXPECT_EQ(rig.View.Selection, rig.Cycle.List().Selected());
    }
    EXPECT_EQ(rig.View.Status, c.Status);
    EXPECT_EQ(rig.View.Errors, c.Errors);
    EXPECT_EQ(rig.Cycle.Following(), c.Following);
    EXPECT_FALSE(rig.View.Busy);
    EXPECT_FALSE(rig.Cycle.Loading());
    // Calling back() on an empty vector is undefined, hence ASSERT. The last progress text must be
    // the empty one that clears the display, also after a stop or a failure.
    ASSERT_FALSE(rig.View.Progress.empty());
    EXPECT_EQ(rig.View.Progress.back().Text, u"") << "the progress is still shown";
  }
}

TEST(LoadCycleEnd, DoubleClickShowsTheSelectedSaveInTheFileManager) {
  TempDir dir;
  WriteSaves(dir.Path(), {"a.save", "b.save"});
  TCycleRig rig;
  rig.Start(dir.Path());
  rig.ClickRow(1);
  rig.ForgetCalls();
  rig.Cycle.lstMainDblClick();
  rig.ClickRow(-1);
  rig.Cycle.lstMainDblClick();
  // The whole log is compared, so it also shows that the second double click, made with no row
  // selected, asked the view for nothing.
  EXPECT_EQ(rig.View.Calls, TCalls{"OpenFileManager(" + dir.Path().string() + ", b.save)"});
}

TEST(LoadCycleEnd, RowsSayWhetherTheirSavesWereReadWhole) {
  TempDir dir;
  WriteSaves(dir.Path(), {"whole.save"});
  savewriter::Bytes cut = savewriter::BuildSave(savewriter::SampleSave(1, 20, 20));
  // Half a save and a file of no bytes are two different ways to be incomplete. Both must still
  // get a row, so that the user can see and handle the file.
  cut.resize(cut.size() / 2);
  savewriter::WriteFile(dir.Path() / "cut.save", cut);
  savewriter::WriteFile(dir.Path() / "empty.save", {});
  TCycleRig rig;
  rig.Start(dir.Path());
  ASSERT_EQ(rig.View.Rows, (std::vector<std::string>{"cut.save", "empty.save", "whole.save"}));
  EXPECT_FALSE(rig.Cycle.List().Row(0)->Complete);
  EXPECT_FALSE(rig.Cycle.List().Row(1)->Complete);
  EXPECT_TRUE(rig.Cycle.List().Row(2)->Complete);
  EXPECT_EQ(rig.Cycle.List().Text(1, scFile), u"empty.save");
  EXPECT_EQ(rig.Cycle.List().Text(2, scChapter), u"1");
}

// Each of the five cycles ends differently: a load at the start, a cancelled dialog, a reload, a
// missing folder and a dialog that throws. A cycle that didn't end would leave the window busy for
// good.
TEST(LoadCycleEnd, EveryCycleThatBeginsEnds) {
  TempDir dir;
  WriteSaves(dir.Path(), {"a.save"});
  TCycleRig rig;
  rig.Start(dir.Path());
  rig.Cycle.btnPathClick(true);  // cancelled
  rig.Cycle.Reload();
  ASSERT_TRUE(rig.Settle());
  rig.View.Ask = [&](platform::TNativeString& folder) {
    folder = (dir.Path() / "missing").native();
    return true;
  };
  rig.Cycle.btnPathClick(true);
  ASSERT_TRUE(rig.Settle());
  // The dialog fails after busy has been shown, so the error path must clear busy as well. The
  // bool is written out because a body that only throws has no type to deduce.
  rig.View.Ask = [](platform::TNativeString&) -> bool { throw std::runtime_error("No dialog today."); };
  rig.Cycle.btnPathClick(true);
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(rig.View.Errors, std::vector<std::u16string>{u"No dialog today."});
  const auto count = [&](const std::string& call) {
    return std::count(rig.View.Calls.begin(), rig.View.Calls.end(), call);
  };
  // The log is not cleared anywhere in this test, so the counts cover the first load too: one plus
  // the four actions after it.
  EXPECT_EQ(count("ShowBusy(true)"), 5);
  EXPECT_EQ(count("ShowBusy(false)"), 5);
  EXPECT_EQ(rig.Cycle.LoadsCompleted(), 5);
  EXPECT_FALSE(rig.View.Busy);
  // A failed dialog leaves the folder as it was.
  EXPECT_EQ(Utf8Name(rig.Cycle.Path()), (dir.Path() / "missing").string());
}

// Destroys the cycle while work is under way and checks that nothing reaches the view afterwards.
// It builds the parts itself instead of using the rig, because the view has to outlive the cycle
// to record a late call.
TEST(LoadCycleEnd, ClosingCallsTheViewNoMore) {
  TempDir dir;
  for (int i = 0; i < 300; ++i)
    WriteSave(dir.Path(), {.File = "s" + std::to_string(i) + ".save", .ScreenshotWidth = 200, .ScreenshotHeight = 100});
  for (const bool whileLoading : {false, true}) {
    SCOPED_TRACE(whileLoading ? "while loading" : "while a screenshot is read");
    TCycleRig::TClock::time_point now{};
    TStandInView view(now);
    const TDefaultWindowTexts texts;
    {
      TLoadCycle cycle(view, texts);
      view.Attach(cycle);
      // With no memory for screenshots, a click on a row has to read the file again, which gives
      // the closing cycle a reading to cut off.
      cycle.SetLoadSettings([](TLoadSettings& settings) { settings.KeptScreenshotMemory = 0; });
      cycle.FormCreate({Native("pellomar"), dir.Path().native()});
      (void)view.TakePosted(std::chrono::milliseconds(0));
      cycle.Handle(ceDoLoad);
      if (!whileLoading) {
        while (cycle.Loading())
          for (const TCycleEvent event : view.TakePosted(std::chrono::milliseconds(100))) cycle.Handle(event);
        // Many clicks in a row, with no event handed on between them, make it likely that a
        // screenshot is being read when the scope ends.
        for (int row = 1; row < 50; ++row) cycle.lstMainClick(row);
      }
      // In the loading case nothing was delivered after Handle, so the cycle can't have learnt of
      // an end yet and is destroyed in the middle of its load.
      EXPECT_EQ(cycle.Loading(), whileLoading);
    }
    const std::size_t calls = view.Calls.size();
    (void)view.TakePosted(std::chrono::milliseconds(0));
    // Events posted before the destruction were taken out just above. The wait gives a thread that
    // outlived the cycle time to betray itself by posting one more.
    EXPECT_TRUE(view.TakePosted(std::chrono::milliseconds(300)).empty());
    EXPECT_EQ(view.Calls.size(), calls);
  }
}

// ---------------------------------------------------------------------------
// The sort.

// Saves whose values sort otherwise as texts than as numbers: chapters 9,
// 10 and 100; play times of under a minute, an hour and 100 hours; time
// stamps whose low halves differ by 2^31; names that differ only in case.
constexpr std::uint64_t kHigh = std::uint64_t(31240000) << 32;
// Only a comparison of all 64 bits sorts the stamps b, a, c. Taken as a signed 32-bit number, the
// low half of a.save is negative and would put it before b.save; by low halves alone c.save, with
// zero, would precede b.save. As texts the chapters would run 10, 100, 9.
const TSaveSpec kSortSaves[] = {
    {.File = "a.save", .Name = u"harbour", .Chapter = 100, .PlayTime = 3600, .DateTime = kHigh | 0x80000010u},
    {.File = "b.save", .Name = u"Anchor", .Chapter = 9, .PlayTime = 360000, .DateTime = kHigh | 0x10u},
    {.File = "c.save", .Name = u"HARBOUR", .Chapter = 10, .PlayTime = 59, .DateTime = kHigh + (1ull << 32)},
};

struct TSortCase {
  const char* Title;
  std::vector<int> Clicks;  // column clicks after the load
  std::vector<std::string> Rows;
  // The one column that may carry an arrow; the test demands saNone of the others.
  int ArrowColumn;
  viewrules::TSortArrow Arrow;
};

// The sort is stable in both directions. From chapters descending (a, c, b), names ascending give
// b, a, c, and names descending a, c, b: harbour and HARBOUR keep a before c. From chapters
// ascending (b, c, a) the same two clicks end in c, a, b. Reversing the rows instead of sorting
// them would swap such equals.
const TSortCase kSortCases[] = {
    {"as loaded", {}, {"a.save", "b.save", "c.save"}, scFile, viewrules::saUp},
    {"file names descending", {scFile}, {"c.save", "b.save", "a.save"}, scFile, viewrules::saDown},
    {"file names ascending again", {scFile, scFile}, {"a.save", "b.save", "c.save"}, scFile, viewrules::saUp},
    {"chapters by value", {scChapter}, {"b.save", "c.save", "a.save"}, scChapter, viewrules::saUp},
    {"chapters descending", {scChapter, scChapter}, {"a.save", "c.save", "b.save"}, scChapter, viewrules::saDown},
    {"play times by value", {scPlayTime}, {"c.save", "a.save", "b.save"}, scPlayTime, viewrules::saUp},
    {"time stamps by value", {scDateTime}, {"b.save", "a.save", "c.save"}, scDateTime, viewrules::saUp},
    {"time stamps descending", {scDateTime, scDateTime}, {"c.save", "a.save", "b.save"}, scDateTime, viewrules::saDown},
    // Names equal but for case keep the order they had.
    {"names ignoring case", {scName}, {"b.save", "a.save", "c.save"}, scName, viewrules::saUp},
    {"names descending", {scName, scName}, {"a.save", "c.save", "b.save"}, scName, viewrules::saDown},
    {"names descending after chapters descending",
     {scChapter, scChapter, scName, scName},
     {"a.save", "c.save", "b.save"},
     scName,
     viewrules::saDown},
    {"names descending from chapters ascending",
     {scChapter, scName, scName},
     {"c.save", "a.save", "b.save"},
     scName,
     viewrules::saDown},
    // Each column turns on its own: the chapter's second click is
    // descending whatever was sorted between.
    {"each column alternates on its own",
     {scChapter, scName, scPlayTime, scChapter},
     {"a.save", "c.save", "b.save"},
     scChapter,
     viewrules::saDown},
};

TEST(LoadCycleSort, SortsByValueWithTheArrowOfTheLastSort) {
  TempDir dir;
  for (const TSaveSpec& save : kSortSaves) WriteSave(dir.Path(), save);
  for (const TSortCase& c : kSortCases) {
    SCOPED_TRACE(c.Title);
    TCycleRig rig;
    rig.Start(dir.Path());
    // Row 1 is b.save after the load. In "chapters by value" it moves to row 0, so a selection
    // kept as a bare number would end up on c.save.
    rig.ClickRow(1);
    const std::string selected = rig.SelectedName();
    for (const int column : c.Clicks) rig.Cycle.lstMainColumnClick(column);
    EXPECT_EQ(rig.View.Rows, c.Rows);
    for (int column = 0; column < scColumnCount; ++column)
      EXPECT_EQ(rig.Cycle.List().SortOrder().Arrow(column), column == c.ArrowColumn ? c.Arrow : viewrules::saNone)
          << "column " << column;
    // The selection moves with its save, and the view is told where.
    EXPECT_EQ(rig.SelectedName(), selected);
    EXPECT_EQ(rig.View.Selection, rig.Cycle.List().Selected());
  }
}

TEST(LoadCycleSort, RowsEqualButForCaseCompareEqual) {
  TempDir dir;
  for (const TSaveSpec& save : kSortSaves) WriteSave(dir.Path(), save);
  TCycleRig rig;
  rig.Start(dir.Path());
  const TSaveList& list = rig.Cycle.List();
  // After the load the rows stand by file name, so 0, 1 and 2 are a.save, b.save and c.save. Zero
  // for names equal but for case is what lets the sort keep their earlier order.
  EXPECT_EQ(list.lstMainCompare(0, 2, scName), 0);  // harbour, HARBOUR
  EXPECT_LT(list.lstMainCompare(1, 0, scName), 0);  // Anchor first
  EXPECT_GT(list.lstMainCompare(0, 1, scChapter), 0);
  rig.Cycle.lstMainColumnClick(scChapter);  // the next one on chapters descending
  // The click moved the rows to b, c, a, so they are looked up by name. The comparison now applies
  // the descending direction, and chapter 100 comes before chapter 9.
  EXPECT_LT(list.lstMainCompare(list.Find(Native("a.save")), list.Find(Native("b.save")), scChapter), 0);
}

TEST(LoadCycleSort, ALoadStartsFromFileNamesAscending) {
  TempDir dir;
  for (const TSaveSpec& save : kSortSaves) WriteSave(dir.Path(), save);
  TCycleRig rig;
  rig.Start(dir.Path());
  rig.Cycle.lstMainColumnClick(scChapter);
  rig.Cycle.lstMainColumnClick(scChapter);
  // One click leaves names due to sort descending next. This is the direction that the reload has
  // to forget.
  rig.Cycle.lstMainColumnClick(scName);
  rig.Cycle.Reload();
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(rig.View.Rows, (std::vector<std::string>{"a.save", "b.save", "c.save"}));
  EXPECT_EQ(rig.Cycle.List().SortOrder().Arrow(scFile), viewrules::saUp);
  // Every column starts ascending again.
  rig.Cycle.lstMainColumnClick(scChapter);
  EXPECT_EQ(rig.View.Rows, (std::vector<std::string>{"b.save", "c.save", "a.save"}));
  // From b, c, a an ascending sort by name changes nothing: Anchor is first already, and the two
  // harbours keep c before a. Had the old direction survived the reload, the result would be c, a,
  // b.
  rig.Cycle.lstMainColumnClick(scName);
  EXPECT_EQ(rig.View.Rows, (std::vector<std::string>{"b.save", "c.save", "a.save"}));
}

TEST(LoadCycleSort, ColumnClicksDuringALoadAreIgnored) {
  TempDir dir;
  WriteSaves(dir.Path(), {"a.save", "b.save"});
  TCycleRig rig;
  rig.Start(dir.Path());
  // The gate is closed only after the first load, so the reload that follows stays under way while
  // the test clicks.
  rig.HoldReads();
  rig.Cycle.Reload();
  // Drops what the reload itself told the view, so that an empty log proves the ignored click and
  // the ignored second reload made no calls.
  rig.ForgetCalls();
  rig.Cycle.lstMainColumnClick(scChapter);
  rig.Cycle.Reload();  // nor is a second load started
  EXPECT_EQ(rig.Cycle.List().SortOrder()[scChapter], 1);
  EXPECT_TRUE(rig.View.Calls.empty());
  rig.Gate.Open();
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(rig.Cycle.LoadsCompleted(), 2);
  // Two cycles: the start and the first reload. The second request was dropped, not put off until
  // the load had ended.
  EXPECT_EQ(rig.View.CyclesStarted.size(), 2U);
}

// ---------------------------------------------------------------------------
// Why a list is empty.

struct TReasonCase {
  const char* Title;
  // Creates what the case needs below root and returns the path to choose, which for the missing
  // folder means creating nothing.
  std::function<fs::path(const fs::path& root)> Folder;
  std::u16string Reason;
};

const TReasonCase kReasonCases[] = {
    {"no saves",
     [](const fs::path& r) {
       fs::create_directories(r / "empty");
       // A file of another kind makes sure that the reason depends on saves and not on whether the
       // directory is empty.
       savewriter::WriteFile(r / "empty" / "notes.txt", {1, 2, 3});
       return r / "empty";
     },
     u"There are no saves in this folder."},
    {"missing", [](const fs::path& r) { return r / "missing"; }, u"This folder does not exist."},
    {"a file, not a folder",
     [](const fs::path& r) {
       // The path exists but can't be listed as a folder, so the user gets the same reason as for
       // a missing one, not an error.
       savewriter::WriteFile(r / "plain", {1});
       return r / "plain";
     },
     u"This folder does not exist."},
};

TEST(LoadCycleReasons, SayWhyTheListIsEmpty) {
  for (const TReasonCase& c : kReasonCases) {
    SCOPED_TRACE(c.Title);
    TempDir root;
    // The folder is prepared before the first load, so that no change to root happens while the
    // rig is already following it.
    const fs::path folder = c.Folder(root.Path());
    TCycleRig rig;
    WriteSaves(root.Path(), {"first.save"});
    rig.Start(root.Path());
    EXPECT_EQ(rig.View.EmptyText, u"");
    rig.View.Ask = [&](platform::TNativeString& chosen) {
      chosen = folder.native();
      return true;
    };
    rig.Cycle.btnPathClick(true);
    ASSERT_TRUE(rig.Settle());
    EXPECT_TRUE(rig.View.Rows.empty());
    EXPECT_EQ(rig.View.EmptyText, c.Reason);
    // An empty or missing folder is an ordinary outcome: it is explained in the list's place only,
    // without a status line or an error.
    EXPECT_EQ(rig.View.Status, u"");
    EXPECT_TRUE(rig.View.Errors.empty());
    // Back to a folder with saves: the reason goes.
    rig.View.Ask = [&](platform::TNativeString& chosen) {
      chosen = root.Path().native();
      return true;
    };
    rig.Cycle.btnPathClick(true);
    ASSERT_TRUE(rig.Settle());
    EXPECT_EQ(rig.View.EmptyText, u"");
    EXPECT_EQ(rig.View.Rows, std::vector<std::string>{"first.save"});
  }
}

// ---------------------------------------------------------------------------
// Progress and stop.

TEST(LoadCycleProgress, ShowsProgressAtMostEvery50Milliseconds) {
  TempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 16; ++i) files.push_back("save " + std::to_string(100 + i) + ".save");
  WriteSaves(dir.Path(), files);
  TCycleRig rig;
  rig.HoldReads();
  const auto start = rig.Now;
  rig.Cycle.FormCreate({Native("pellomar"), dir.Path().native()});
  rig.Deliver();
  // A file read every 10 ms.
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Waiting for arrival i + 1 means that i reads are finished, which makes the counts in the
    // texts exact instead of dependent on thread timing.
    ASSERT_TRUE(rig.Gate.WaitArrived(i + 1, TCycleRig::kPatience));
    rig.Deliver();
    // The clock moves after the delivery. In the fifth pass four finished reads are delivered at
    // 40 ms, then time reaches 50 ms and the text due says 4. The later ones follow at 100 ms with
    // 9 and at 150 ms with 14.
    rig.Advance(10ms, false);
    rig.Gate.Let(i + 1);
  }
  ASSERT_TRUE(rig.Settle());
  std::vector<std::chrono::milliseconds> at;
  std::vector<std::u16string> texts;
  for (const TStandInView::TProgress& p : rig.View.Progress) {
    at.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(p.At - start));
    texts.push_back(p.Text);
  }
  // ASSERT, because the lines below index the texts. There are five: the one at the start, three
  // on the way and the empty one at the end.
  ASSERT_EQ(texts.size(), 5U);
  EXPECT_EQ(texts[0], u"Loading saves…");
  EXPECT_EQ(rig.View.Progress[1].Found, 16);
  EXPECT_EQ(rig.View.Progress[1].Done, 4);
  EXPECT_EQ(texts[1], u"Loading saves: 4 of 16 (Esc stops)");
  EXPECT_EQ(texts[2], u"Loading saves: 9 of 16 (Esc stops)");
  EXPECT_EQ(texts[3], u"Loading saves: 14 of 16 (Esc stops)");
  EXPECT_EQ(texts[4], u"");  // the end of the load
  // The end comes 10 ms after the last text and is shown at once: the interval of 50 ms holds back
  // counts, not the clearing of the display.
  EXPECT_EQ(at, (std::vector<std::chrono::milliseconds>{0ms, 50ms, 100ms, 150ms, 160ms}));
  EXPECT_EQ(rig.View.Rows.size(), 16U);
}

TEST(LoadCycleProgress, EscStopsALoadAndF5LoadsItWhole) {
  TempDir dir;
  WriteSaves(dir.Path(), {"a.save", "b.save", "c.save", "d.save"});
  TCycleRig rig;
  rig.HoldReads();
  // One read passes and a second is waiting when the stop comes, so two of the four saves are
  // listed.
  rig.Gate.Let(1);
  rig.Cycle.FormCreate({Native("pellomar"), dir.Path().native()});
  rig.Deliver();
  ASSERT_TRUE(rig.Gate.WaitArrived(2, TCycleRig::kPatience));
  EXPECT_TRUE(rig.View.Busy);
  rig.Cycle.StopLoad();
  rig.Gate.Open();
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(rig.View.Rows.size(), 2U);
  EXPECT_EQ(rig.View.Status, u"Loading was stopped: the list is incomplete, with 2 of 4 saves.");
  EXPECT_FALSE(rig.Cycle.Following());
  // Nothing follows a stopped list, however long the window waits.
  const int loads = rig.Cycle.LoadsCompleted();
  // Reports a change in the folder and then lets ten seconds pass, so that neither a watch nor a
  // delayed timer could bring a reload unnoticed.
  rig.Watches.Change();
  rig.Deliver();
  rig.Advance(10s);
  EXPECT_EQ(rig.Cycle.LoadsCompleted(), loads);
  rig.Cycle.Reload();
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(rig.View.Rows.size(), 4U);
  EXPECT_EQ(rig.View.Status, u"");
  EXPECT_TRUE(rig.Cycle.Following());
  // The complete load takes up following again, with a single watch on the folder.
  EXPECT_EQ(rig.Watches.Alive(), 1U);
}

// ---------------------------------------------------------------------------
// Screenshots beyond the memory kept.

TEST(LoadCyclePreview, ReadsScreenshotsNotKeptAgain) {
  TempDir dir;
  WriteSave(dir.Path(), {.File = "a.save", .ScreenshotWidth = 4, .ScreenshotHeight = 3});
  WriteSave(dir.Path(), {.File = "b.save", .ScreenshotWidth = 7, .ScreenshotHeight = 2});
  WriteSave(dir.Path(), {.File = "c.save", .ScreenshotWidth = 0});
  WriteSave(dir.Path(), {.File = "d.save", .ScreenshotWidth = 5, .ScreenshotHeight = 5});
  TCycleRig rig;
  // Room for one screenshot of 4 x 3 at most.
  rig.Cycle.SetLoadSettings([](TLoadSettings& settings) { settings.KeptScreenshotMemory = 4 * 3 * 4; });
  rig.Start(dir.Path());
  const auto shown = [&](const std::string& preview) { return rig.WaitFor([&] { return rig.Called(preview); }); };
  // Per row: the call made at once without a picture, and the one expected when the file has been
  // read again. The last is empty for c.save, which has no screenshot. Of the others only a.save
  // fits the memory, with 12 pixels against 14 and 25.
  for (const auto& [row, first, then] : {std::tuple{0, "ShowPreview(none, a.save)", "ShowPreview(4x3, a.save)"},
                                         std::tuple{1, "ShowPreview(none, b.save)", "ShowPreview(7x2, b.save)"},
                                         std::tuple{2, "ShowPreview(none, c.save)", ""},
                                         std::tuple{3, "ShowPreview(none, d.save)", "ShowPreview(5x5, d.save)"}}) {
    SCOPED_TRACE(row);
    // Row 0 is already selected by the load, so its calls are in the log from Start and must not
    // be cleared.
    if (row > 0) {
      rig.ForgetCalls();
      rig.ClickRow(row);
    }
    // Asks the list what was kept instead of assuming it, so the test holds for either choice. For
    // c.save the pointer is null as well, since there is nothing to keep.
    const bool kept = rig.Cycle.List().Row(row)->Save->Screenshot != nullptr;
    if (kept) {
      // The one kept is shown at once.
      EXPECT_TRUE(rig.Called(then));
      EXPECT_FALSE(rig.Called(first));
      continue;
    }
    ASSERT_FALSE(rig.View.Calls.empty());
    if (*then) {
      // The empty preview must replace the previous row's picture straight away, or the wrong
      // screenshot would stand beside the new selection until the reading ends.
      EXPECT_EQ(rig.View.Calls.back(), first);
      EXPECT_TRUE(shown(then));
    }
  }
  // A save without a screenshot: nothing to read.
  rig.ForgetCalls();
  rig.ClickRow(2);
  EXPECT_EQ(rig.View.Calls, TCalls{"ShowPreview(none, c.save)"});
}

// Readings end later than the clicks that asked for them, so a result has to be matched with the
// row selected now. Each save has its own width, 300 to 305, which tells whose picture arrived.
TEST(LoadCyclePreview, AScreenshotReadForARowLeftIsNotShown) {
  TempDir dir;
  for (int i = 0; i < 6; ++i)
    WriteSave(dir.Path(),
              {.File = "s" + std::to_string(i) + ".save", .ScreenshotWidth = 300 + i, .ScreenshotHeight = 200});
  TCycleRig rig;
  rig.Cycle.SetLoadSettings([](TLoadSettings& settings) { settings.KeptScreenshotMemory = 0; });
  rig.Start(dir.Path());
  // Waits for the first row's own picture before the log is cleared, so that it can't arrive late
  // and be taken for an error in the check below.
  ASSERT_TRUE(rig.WaitFor([&] { return rig.Called("ShowPreview(300x200, s0.save)"); }));
  rig.ForgetCalls();
  for (int row = 1; row < 6; ++row) rig.ClickRow(row);
  ASSERT_TRUE(rig.WaitFor([&] { return rig.Called("ShowPreview(305x200, s5.save)"); }));
  // Whatever readings ended meanwhile, only the last row's picture shows.
  for (const std::string& call : rig.View.Calls)
    EXPECT_TRUE(call.starts_with("ShowPreview(none,") || call == "ShowPreview(305x200, s5.save)") << call;
  // A reload drops a reading still under way.
  rig.ForgetCalls();
  rig.ClickRow(1);
  // The reload starts while the picture of row 1 may still be on its way, then selects the first
  // row again. That is why 300x200 must appear and 301x200 must not.
  rig.Cycle.Reload();
  ASSERT_TRUE(rig.Settle());
  ASSERT_TRUE(rig.WaitFor([&] { return rig.Called("ShowPreview(300x200, s0.save)"); }));
  rig.WaitFor([] { return false; }, 300ms);  // anything late arrives
  EXPECT_FALSE(rig.Called("ShowPreview(301x200, s1.save)"));
}

}  // namespace
