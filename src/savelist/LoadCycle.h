// The load cycle both windows run: the start-up folder, the load in the
// background with its progress and stop, the end of every cycle, why a list
// is empty, the preview with screenshots read again beyond the memory kept,
// and following the folder while the window waits for the user. A window
// hands its events to this and shows what its TSaveListView is told.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "columns/SaveTexts.h"
#include "platform/folderwatch.h"
#include "platform/native.h"
#include "savedata/BackgroundLoad.h"
#include "savedata/VordaSaves.h"
#include "savelist/FolderFollowing.h"
#include "savelist/SaveActions.h"
#include "savelist/SaveList.h"
#include "savelist/SaveListView.h"
#include "savelist/StartFolder.h"
#include "savelist/ViewRules.h"
#include "savelist/WindowTexts.h"

class TLoadCycle {
 public:
  using TClock = std::chrono::steady_clock;

  // Screenshot memory the records keep. Screenshots beyond it are read again
  // from their files when previewed: 256 MiB keeps some 30 screenshots of
  // 1920 x 1080, or 29,000 of 64 x 36, with the window well within 1 GiB.
  static constexpr std::uint64_t kKeptScreenshotMemory = std::uint64_t(256) << 20;
  // Progress is shown at most this often: drawing it for every file would
  // take a good part of the processors the load needs.
  static constexpr std::chrono::milliseconds kProgressInterval{50};

  // view and texts must outlive the cycle.
  TLoadCycle(TSaveListView& view, const TWindowTextSource& texts);
  // Abandons a load under way: it is asked to stop, and nobody takes what it
  // read; no view call follows.
  ~TLoadCycle();
  TLoadCycle(const TLoadCycle&) = delete;
  TLoadCycle& operator=(const TLoadCycle&) = delete;

  // At the window's creation: chooses the start-up folder, every column
  // ascending, and posts the first load (ceDoLoad).
  void FormCreate(const std::vector<platform::TNativeString>& arguments);

  // What the view posted, on the window's thread.
  void Handle(TCycleEvent event);
  void OnTimer(TCycleTimer timer);

  // The load cycle: asks for a folder first when askForFolder (the Path
  // button), else loads the folder listed (start-up, F5, a change).
  void btnPathClick(bool askForFolder);
  // F5: loads again when idle.
  void Reload();
  // Esc: the load under way stops; the saves read so far are listed.
  void StopLoad();
  // The user selected row (-1 for none): its preview.
  void lstMainClick(std::int32_t row);
  // Shows the selected save in the file manager.
  void lstMainDblClick();
  // Sorts on column, the other way round from the last sort on it.
  void lstMainColumnClick(int column);
  // An entry of a row's menu, on row (which the menu selected); false when
  // the row shows no save.
  bool RunAction(TSaveAction action, std::int32_t row);
  // The copy key: the selected save, as "Copy path" copies it.
  void CopySelected() { RunAction(saCopyPath, list_.Selected()); }
  // What dragging row carries: the save's file; nothing for a row that
  // shows none.
  std::optional<TSaveFile> FileOfRow(std::int32_t row) const;

  const TSaveList& List() const { return list_; }
  // The folder listed, as given (a relative folder stays relative).
  const platform::TNativeString& Path() const { return path_; }
  bool Loading() const { return load_ != nullptr; }
  // Load cycles ended so far.
  int LoadsCompleted() const { return loadsCompleted_; }
  // Whether the folder is followed, and whether by looking at it now and
  // then (the system does not watch it).
  bool Following() const { return following_; }
  bool LookingNowAndThen() const { return following_ && !watch_; }

  // Test hooks. The settings of every load; the composition of row texts;
  // the folder watch; the default folder; the clock.
  void SetLoadSettings(std::function<void(TLoadSettings&)> adjust) { adjustLoad_ = std::move(adjust); }
  void SetRowTexts(std::function<TSaveTexts(const TVordaSave&)> rowTexts) { rowTexts_ = std::move(rowTexts); }
  using TWatchFactory =
      std::function<std::unique_ptr<platform::TFolderWatch>(const platform::TNativeString&, platform::TFolderChanged)>;
  void SetWatchFactory(TWatchFactory factory) { watchFactory_ = std::move(factory); }
  void SetDefaultFolderFinder(TDefaultFolderFinder finder) { findDefault_ = std::move(finder); }
  void SetClock(std::function<TClock::time_point()> now) { now_ = std::move(now); }

 private:
  // Work done on the workers for one entry of the folder.
  struct TEntryWork {
    TSaveTexts Texts;
    TSaveSortKeys Keys;
    bool Done = false;
  };

  bool ChooseFolder();
  void StartLoad();
  void MakeRows();  // on the load's thread once the records are read
  void OnLoadNews();
  void ShowProgress(const TBackgroundLoad::TNews& news);
  void FinishLoad();
  void FinishCycle(bool failed, const std::u16string& error);
  void CompleteLoad();
  void ExplainEmptyList();
  void OnScreenshotRead();
  bool Idle() const;
  void StartFollowing();
  void StopFollowing();
  void OnFolderChanged();
  void OnFollowTimer();
  void FollowReload();
  std::u16string Text(TWindowText id) const { return texts_.Text(id); }

  TSaveListView& view_;
  const TWindowTextSource& texts_;
  std::unique_ptr<TVordaSaves> saves_ = std::make_unique<TVordaSaves>();
  TSaveList list_;
  platform::TNativeString path_;
  // The save the next load ends with selected instead of the first row, when
  // it is listed: the one named on the command line, or the one selected
  // before the folder changed.
  platform::TNativeString selectFile_;
  // The sort a reload for a change of the folder ends with instead of the
  // one by file name.
  std::optional<viewrules::TSortOrder> followedSort_;

  std::unique_ptr<TBackgroundLoad> load_;
  std::vector<TEntryWork> work_;   // one per entry found, filled on the workers
  std::vector<TSaveRow> newRows_;  // made on the load's thread
  std::vector<TSaveRow> oldRows_;  // freed on the load's thread
  std::atomic<bool> closing_{false};
  std::int32_t loadFound_ = 0;
  TClock::time_point nextProgress_{};
  bool progressTimer_ = false;
  bool asking_ = false;  // the folder dialog or a message is up
  int loadsCompleted_ = 0;

  std::unique_ptr<TScreenshotReader> screenshotReader_;
  std::uint64_t screenshotTickets_ = 0;
  std::uint64_t screenshotWanted_ = 0;  // the reading the preview waits for; 0 for none
  platform::TNativeString screenshotFile_;

  bool following_ = false;
  std::unique_ptr<platform::TFolderWatch> watch_;
  std::string watchFailure_;  // why the system gave no watch
  TFollowTimer followTimer_;
  std::uint64_t lastLook_ = 0;
  std::mutex changesLock_;
  std::vector<std::pair<platform::TNativeString, platform::TNativeString>> renames_;
  bool folderGone_ = false;
  bool changePosted_ = false;

  std::function<void(TLoadSettings&)> adjustLoad_;
  std::function<TSaveTexts(const TVordaSave&)> rowTexts_ = SaveTexts;
  TWatchFactory watchFactory_ = platform::WatchFolder;
  TDefaultFolderFinder findDefault_;
  std::function<TClock::time_point()> now_ = [] { return TClock::now(); };
};
