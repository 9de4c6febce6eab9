// The load cycle driven as a window drives it, with no window: a stand-in
// view that records every call, keeps the events posted to it and the timers
// started on it in queues that the test delivers itself, a clock that moves
// only when the test says so, and a folder watch the test triggers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../support/NativeNames.h"
#include "SaveWriter.h"
#include "platform/folderwatch.h"
#include "platform/utf8.h"
#include "savelist/LoadCycle.h"

// What a test writes in a folder: a save with these values (the screenshot
// width x height, none when 0).
struct TSaveSpec {
  std::string File;
  std::u16string Name = u"Harbour";
  std::uint32_t Chapter = 1;
  std::uint64_t PlayTime = 60;
  std::uint64_t DateTime = 134179745660000000ull;
  std::int32_t ScreenshotWidth = 4, ScreenshotHeight = 3;
};

inline void WriteSave(const std::filesystem::path& dir, const TSaveSpec& spec) {
  savewriter::SaveContent save =
      savewriter::SampleSave(spec.Chapter, std::max(spec.ScreenshotWidth, 1), std::max(spec.ScreenshotHeight, 1));
  save.Name = spec.Name;
  save.Chapter = spec.Chapter;
  save.PlayTime = spec.PlayTime;
  save.DateTime = spec.DateTime;
  if (spec.ScreenshotWidth == 0) save.Screenshot.reset();
  // Written beside and renamed into place, as the game does, so that a
  // watch never sees half a file.
  // The name is UTF-8, whatever the system's code page.
  const std::filesystem::path file = dir / std::filesystem::path(Native(spec.File));
  std::filesystem::path part = file;
  part += ".part";
  savewriter::WriteFile(part, savewriter::BuildSave(save));
  std::filesystem::rename(part, file);
}

inline void WriteSaves(const std::filesystem::path& dir, const std::vector<std::string>& files) {
  std::uint32_t chapter = 1;
  for (const std::string& file : files) WriteSave(dir, {.File = file, .Chapter = chapter++});
}

// One call the view was given, as text, for comparing sequences.
using TCalls = std::vector<std::string>;

// The view a window would be. Every call is noted in Calls; the state it
// leaves (what a window would show) is kept beside.
class TStandInView final : public TSaveListView {
 public:
  using TClock = TLoadCycle::TClock;

  struct TProgress {
    std::u16string Text;
    std::int32_t Done = 0, Found = 0;
    TClock::time_point At;  // on the test's clock
  };
  struct TPreview {
    bool Picture = false;
    std::int32_t Width = 0, Height = 0;
    std::string FileName;
  };

  explicit TStandInView(const TClock::time_point& now) : now_(now) {}
  void Attach(TLoadCycle& cycle) { cycle_ = &cycle; }

  // From any thread.
  void Post(TCycleEvent event) override {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      posted_.push_back(event);
    }
    wake_.notify_all();
  }
  void StartTimer(TCycleTimer timer, int milliseconds) override {
    Note("StartTimer(" + TimerName(timer) + ", " + std::to_string(milliseconds) + ")");
    Timers[timer] = now_ + std::chrono::milliseconds(milliseconds);
  }
  void ShowBusy(bool busy) override {
    Note(busy ? "ShowBusy(true)" : "ShowBusy(false)");
    Busy = busy;
    if (busy) CyclesStarted.push_back(now_);
  }
  void ShowFolder(const platform::TNativeString& folderLine) override {
    Note("ShowFolder(" + Utf8Name(folderLine) + ")");
    FolderLine = Utf8Name(folderLine);
  }
  void ShowRows() override {
    Rows = RowNames();
    Note("ShowRows(" + std::to_string(Rows.size()) + ")");
  }
  void ShowOrder() override {
    Rows = RowNames();
    Note("ShowOrder");
  }
  void ShowSelection(std::int32_t row) override {
    Note("ShowSelection(" + std::to_string(row) + ")");
    Selection = row;
  }
  void ShowEmptyText(const std::u16string& text) override {
    Note("ShowEmptyText(" + platform::ToUtf8(text) + ")");
    EmptyText = text;
  }
  void ShowProgress(const std::u16string& text, std::int32_t done, std::int32_t found) override {
    Note("ShowProgress(" + platform::ToUtf8(text) + ", " + std::to_string(done) + ", " + std::to_string(found) + ")");
    Progress.push_back({text, done, found, now_});
  }
  void ShowStatus(const std::u16string& text) override {
    Note("ShowStatus(" + platform::ToUtf8(text) + ")");
    Status = text;
  }
  void ShowPreview(const platform::TBitmap* picture, const platform::TNativeString& fileName) override {
    TPreview preview{picture != nullptr, picture ? picture->Width() : 0, picture ? picture->Height() : 0,
                     Utf8Name(fileName)};
    Note("ShowPreview(" +
         (picture ? std::to_string(preview.Width) + "x" + std::to_string(preview.Height) : std::string("none")) + ", " +
         preview.FileName + ")");
    Previews.push_back(preview);
  }
  bool AskForFolder(platform::TNativeString& folder) override {
    Note("AskForFolder(" + Utf8Name(folder) + ")");
    return Ask ? Ask(folder) : false;
  }
  void ShowError(const std::u16string& message) override {
    Note("ShowError(" + platform::ToUtf8(message) + ")");
    Errors.push_back(message);
    if (WhileError) WhileError();
  }
  void OpenFileManager(const platform::TNativeString& folder, const platform::TNativeString& fileName) override {
    Note("OpenFileManager(" + Utf8Name(folder) + ", " + Utf8Name(fileName) + ")");
  }
  void OpenFolder(const platform::TNativeString& folder) override { Note("OpenFolder(" + Utf8Name(folder) + ")"); }
  void CopySave(const TSaveFile& file) override {
    Note("CopySave(" + Utf8Name(file.Path) + ", " + platform::ToUtf8(file.Text) + ")");
    Copied = file;
  }
  void CopyText(const std::u16string& text) override {
    Note("CopyText(" + platform::ToUtf8(text) + ")");
    Copied = TSaveFile{{}, text};
  }

  // The events posted and not yet delivered, taken; waits up to limit for
  // the first when there is none.
  std::deque<TCycleEvent> TakePosted(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> hold(lock_);
    wake_.wait_for(hold, limit, [this] { return !posted_.empty(); });
    return std::exchange(posted_, {});
  }
  bool AnyPosted() {
    const std::lock_guard<std::mutex> hold(lock_);
    return !posted_.empty();
  }

  // The file names of the cycle's rows in their order.
  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (std::int32_t i = 0; cycle_ && i < cycle_->List().Count(); ++i)
      names.push_back(Utf8Name(cycle_->List().SaveOfItem(i)->FileName));
    return names;
  }

  static std::string TimerName(TCycleTimer timer) { return timer == ctProgress ? "ctProgress" : "ctFollow"; }

  TCalls Calls;
  std::map<TCycleTimer, TClock::time_point> Timers;  // pending, when due
  bool Busy = false;
  std::vector<TClock::time_point> CyclesStarted;  // on the test's clock
  std::string FolderLine;
  std::vector<std::string> Rows;  // as last shown
  std::int32_t Selection = -1;
  std::u16string EmptyText, Status;
  std::vector<TProgress> Progress;
  std::vector<TPreview> Previews;
  std::vector<std::u16string> Errors;
  TSaveFile Copied;                                   // the clipboard
  std::function<bool(platform::TNativeString&)> Ask;  // the folder dialog; cancelled when unset
  std::function<void()> WhileError;                   // while the message box is up

 private:
  void Note(std::string call) { Calls.push_back(std::move(call)); }

  const TClock::time_point& now_;
  TLoadCycle* cycle_ = nullptr;
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<TCycleEvent> posted_;
};

// A folder watch that reports what the test tells it to.
class TFakeWatches {
 public:
  struct TWatch {
    platform::TNativeString Folder;
    platform::TFolderChanged Changed;
    bool Alive = true;
  };

  // Whether the watches given are active, and the failure they report.
  bool Active = true;
  std::string Failure;

  TLoadCycle::TWatchFactory Factory() {
    return [this](const platform::TNativeString& folder, platform::TFolderChanged changed) {
      auto state = std::make_shared<TWatch>(TWatch{folder, std::move(changed)});
      made_.push_back(state);
      // As a system's: no watch on a folder that is not there.
      std::error_code error;
      if (Active && !std::filesystem::is_directory(folder, error))
        return std::make_unique<TOne>(state, false, std::string("No such file or directory"));
      return std::make_unique<TOne>(state, Active, Failure);
    };
  }

  // Watches made so far, and those still alive.
  std::size_t Made() const { return made_.size(); }
  std::size_t Alive() const {
    return std::size_t(std::count_if(made_.begin(), made_.end(), [](const auto& w) { return w->Alive; }));
  }

  // A change reported by every live watch (as from its own thread).
  void Change(std::vector<std::pair<std::string, std::string>> renames = {}, bool gone = false) {
    platform::TFolderChanges changes;
    for (auto& [from, to] : renames) changes.Renames.emplace_back(Native(from), Native(to));
    changes.FolderGone = gone;
    for (const auto& watch : made_)
      if (watch->Alive) watch->Changed(changes);
  }

 private:
  class TOne final : public platform::TFolderWatch {
   public:
    TOne(std::shared_ptr<TWatch> state, bool active, std::string failure)
        : state_(std::move(state)), active_(active), failure_(std::move(failure)) {
      if (!active_) state_->Alive = false;
    }
    ~TOne() override { state_->Alive = false; }
    bool Active() const override { return active_; }
    const std::string& Failure() const override { return failure_; }

   private:
    std::shared_ptr<TWatch> state_;
    bool active_;
    std::string failure_;
  };

  std::vector<std::shared_ptr<TWatch>> made_;
};

// Holds back the readings of a load: the reading of entry n waits until the
// test has let n + 1 entries through.
class TReadGate {
 public:
  void Let(std::size_t count) {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      let_ = std::max(let_, count);
    }
    wake_.notify_all();
  }
  void Open() { Let(std::size_t(-1)); }
  // Until count readings have come to the gate.
  bool WaitArrived(std::size_t count, std::chrono::seconds limit) {
    std::unique_lock<std::mutex> hold(lock_);
    return wake_.wait_for(hold, limit, [&] { return arrived_ >= count; });
  }
  // In a reading, on the load's threads.
  void Pass(std::size_t entry) {
    std::unique_lock<std::mutex> hold(lock_);
    ++arrived_;
    wake_.notify_all();
    wake_.wait(hold, [&] { return entry < let_; });
  }

 private:
  std::mutex lock_;
  std::condition_variable wake_;
  std::size_t let_ = 0, arrived_ = 0;
};

// A cycle, its stand-in view and the test's clock. Loads run on their real
// threads; everything they post is delivered on the test's thread.
class TCycleRig {
 public:
  using TClock = TLoadCycle::TClock;
  static constexpr std::chrono::seconds kPatience{30};

  // With the fake watch unless realWatch.
  explicit TCycleRig(bool realWatch = false) {
    View.Attach(Cycle);
    Cycle.SetClock([this] { return Now; });
    if (!realWatch) Cycle.SetWatchFactory(Watches.Factory());
    // No test finds the game's own folder of the machine it runs on.
    Cycle.SetDefaultFolderFinder([](platform::TNativeString&) { return false; });
  }

  ~TCycleRig() { Gate.Open(); }
  TCycleRig(const TCycleRig&) = delete;
  TCycleRig& operator=(const TCycleRig&) = delete;

  // Every load from now on reads one file after the other through Gate,
  // holding kept bytes of screenshots in memory.
  void HoldReads(std::uint64_t kept = TLoadCycle::kKeptScreenshotMemory) {
    Cycle.SetLoadSettings([this, kept](TLoadSettings& settings) {
      settings.Jobs = 1;
      settings.KeptScreenshotMemory = kept;
      settings.Read = [this](TVordaSave&, bool, std::size_t entry) { Gate.Pass(entry); };
    });
  }

  // The program started with these arguments after its name, run to the end
  // of the first load.
  void Start(const std::vector<std::string>& arguments) {
    std::vector<platform::TNativeString> args{Native("pellomar")};
    for (const std::string& a : arguments) args.push_back(Native(a));
    Cycle.FormCreate(args);
    Settle();
  }
  void Start(const std::filesystem::path& folder) { Start(std::vector<std::string>{folder.string()}); }

  // Delivers what is posted until no load runs and nothing waits; false when
  // a load has not ended within kPatience.
  bool Settle() {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
      const std::deque<TCycleEvent> events =
          View.TakePosted(Cycle.Loading() ? std::chrono::milliseconds(100) : std::chrono::milliseconds(0));
      for (const TCycleEvent event : events) Cycle.Handle(event);
      if (events.empty() && !Cycle.Loading() && !View.AnyPosted()) return true;
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "the load did not end";
        return false;
      }
    }
  }

  // Delivers what is posted now, without waiting for anything.
  void Deliver() {
    for (const TCycleEvent event : View.TakePosted(std::chrono::milliseconds(0))) Cycle.Handle(event);
  }

  // Moves the clock on by span, firing each timer when it is due (in the
  // order they are due) and settling after each (or only delivering what
  // is posted, while the test holds a load back).
  void Advance(std::chrono::milliseconds span, bool settle = true) {
    const TClock::time_point end = Now + span;
    for (;;) {
      auto next = std::min_element(View.Timers.begin(), View.Timers.end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; });
      if (next == View.Timers.end() || next->second > end) break;
      const TCycleTimer timer = next->first;
      Now = std::max(Now, next->second);
      View.Timers.erase(next);
      Cycle.OnTimer(timer);
      if (settle)
        Settle();
      else
        Deliver();
    }
    Now = end;
  }

  // Delivers what is posted, in real time, until done() holds; false when
  // it does not within limit.
  bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      for (const TCycleEvent event : View.TakePosted(std::chrono::milliseconds(20))) Cycle.Handle(event);
    }
    return true;
  }

  // The user clicks row: the window's list selects it, and tells the cycle.
  void ClickRow(std::int32_t row) {
    View.Selection = row;
    Cycle.lstMainClick(row);
  }

  // The calls from here on.
  void ForgetCalls() { View.Calls.clear(); }

  // The file name of the save the list has selected, or "(none)".
  std::string SelectedName() const {
    const TVordaSave* save = Cycle.List().SaveOfItem(Cycle.List().Selected());
    return save ? Utf8Name(save->FileName) : std::string("(none)");
  }
  bool Called(const std::string& call) const {
    return std::find(View.Calls.begin(), View.Calls.end(), call) != View.Calls.end();
  }

  TClock::time_point Now{std::chrono::hours(100)};
  TStandInView View{Now};
  TDefaultWindowTexts Texts;
  TFakeWatches Watches;
  TReadGate Gate;
  TLoadCycle Cycle{View, Texts};
};
