#include "savelist/LoadCycle.h"

#include <exception>
#include <string>

#include "columns/SaveOrder.h"
#include "platform/files.h"
#include "platform/utf8.h"
#include "savedata/DefaultSavePath.h"

namespace {

std::u16string Number(std::int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

int Milliseconds(std::chrono::milliseconds wait) { return int(std::max<std::int64_t>(wait.count(), 0)); }

}  // namespace

TLoadCycle::TLoadCycle(TSaveListView& view, const TWindowTextSource& texts) : view_(view), texts_(texts) {}

TLoadCycle::~TLoadCycle() {
  // The watch and the readers end before what they report to; the rows go
  // before the records they point at.
  closing_ = true;
  watch_.reset();
  screenshotReader_.reset();
  load_.reset();
  list_.TakeRows();
  saves_.reset();
}

void TLoadCycle::FormCreate(const std::vector<platform::TNativeString>& arguments) {
  const TStartFolder start = ChooseStartFolder(
      arguments, findDefault_ ? findDefault_ : TDefaultFolderFinder([](platform::TNativeString& folder) {
        return FindDefaultSavePath(folder);
      }));
  path_ = start.Folder;
  selectFile_ = start.SelectFile;
  list_.SetSortOrder(viewrules::TSortOrder());
  view_.Post(ceDoLoad);
}

void TLoadCycle::Handle(TCycleEvent event) {
  switch (event) {
    case ceDoLoad: btnPathClick(false); break;
    case ceLoadNews: OnLoadNews(); break;
    case ceScreenshotRead: OnScreenshotRead(); break;
    case ceFolderChanged: OnFolderChanged(); break;
  }
}

void TLoadCycle::OnTimer(TCycleTimer timer) {
  switch (timer) {
    case ctProgress:
      progressTimer_ = false;
      if (load_) {
        const TBackgroundLoad::TNews news = load_->Collect();
        if (news.Finished) {
          FinishLoad();
          return;
        }
        ShowProgress(news);
      }
      break;
    case ctFollow: OnFollowTimer(); break;
  }
}

void TLoadCycle::btnPathClick(bool askForFolder) {
  // One load at a time; the controls that start one are disabled meanwhile.
  if (load_) return;
  view_.ShowBusy(true);
  try {
    if (!askForFolder || ChooseFolder()) {
      StartLoad();
      return;  // the cycle ends in FinishLoad
    }
  } catch (const std::exception& e) {
    FinishCycle(true, platform::FromUtf8(e.what()));
    return;
  } catch (...) {
    FinishCycle(true, {});
    return;
  }
  FinishCycle(false, {});
}

bool TLoadCycle::ChooseFolder() {
  platform::TNativeString folder = path_;
  asking_ = true;
  bool chosen = false;
  try {
    chosen = view_.AskForFolder(folder);
  } catch (...) {
    asking_ = false;
    throw;
  }
  asking_ = false;
  if (chosen) path_ = folder;
  return chosen;
}

void TLoadCycle::StartLoad() {
  // Every load watches the folder anew, from before its listing: a change
  // after that is seen, one before is in the listing, so only changes that
  // come during the load are taken up after it. And a folder deleted is let
  // go of: on some systems it stays, empty, while a watch holds it.
  watch_.reset();
  followTimer_.Clear();
  {
    const std::lock_guard<std::mutex> hold(changesLock_);
    renames_.clear();
    folderGone_ = false;
  }
  std::unique_ptr<platform::TFolderWatch> watch =
      watchFactory_ ? watchFactory_(path_,
                                    [this](const platform::TFolderChanges& changes) {
                                      bool post = false;
                                      {
                                        const std::lock_guard<std::mutex> hold(changesLock_);
                                        renames_.insert(renames_.end(), changes.Renames.begin(), changes.Renames.end());
                                        folderGone_ = folderGone_ || changes.FolderGone;
                                        post = !std::exchange(changePosted_, true);
                                      }
                                      if (post) view_.Post(ceFolderChanged);
                                    })
                    : nullptr;
  watchFailure_ = watch ? watch->Failure() : std::string();
  if (watch && watch->Active()) watch_ = std::move(watch);
  view_.ShowFolder(viewrules::FolderLineText(path_));
  // The rows point at the records that the load is about to destroy. Many
  // rows take a while to free: the load's thread does it before it reads.
  oldRows_ = list_.TakeRows();
  view_.ShowRows();
  screenshotWanted_ = 0;
  view_.ShowStatus({});
  view_.ShowEmptyText({});
  view_.ShowProgress(Text(wtLoading), 0, 0);
  // A short load ends before any progress would show.
  nextProgress_ = now_() + kProgressInterval;
  work_.clear();
  newRows_.clear();
  loadFound_ = 0;
  closing_ = false;

  TLoadSettings settings;
  settings.KeptScreenshotMemory = kKeptScreenshotMemory;
  if (adjustLoad_) adjustLoad_(settings);
  // The rows' texts and sort keys are made on the worker that read the
  // record, while the others read on.
  settings.Progress = [this, inner = std::move(settings.Progress)](std::int32_t done, std::int32_t found) {
    if (done == 0 && work_.empty()) work_.resize(std::size_t(found));
    if (inner) inner(done, found);
  };
  settings.Read = [this, inner = std::move(settings.Read)](TVordaSave& record, bool complete, std::size_t entry) {
    if (inner) inner(record, complete, entry);
    if (closing_ || entry >= work_.size()) return;
    TEntryWork& work = work_[entry];
    work.Texts = rowTexts_(record);
    work.Keys = SaveSortKeys(record);
    work.Done = true;
  };
  load_ = std::make_unique<TBackgroundLoad>(
      *saves_, platform::WithTrailingDelimiter(path_), std::move(settings), [this] { oldRows_ = {}; },
      [this] { MakeRows(); }, [this] { view_.Post(ceLoadNews); });
}

void TLoadCycle::MakeRows() {
  newRows_.clear();
  newRows_.reserve(std::size_t(saves_->Count()));
  std::vector<TSaveSortKeys> keys;
  keys.reserve(std::size_t(saves_->Count()));
  for (std::int32_t i = 0; i < saves_->Count() && !closing_; ++i) {
    const std::size_t entry = saves_->EntryOf(i);
    // A record whose texts could not be made (the load failed at it) has no
    // row, as if rows were appended one by one until the failure.
    if (entry >= work_.size() || !work_[entry].Done) continue;
    TEntryWork& work = work_[entry];
    TSaveRow row;
    row.Save = &saves_->Items(i);
    row.Texts = std::move(work.Texts);
    row.Complete = saves_->Complete(i);
    row.ScreenshotReleased = saves_->ScreenshotReleased(i);
    newRows_.push_back(std::move(row));
    keys.push_back(std::move(work.Keys));
  }
  if (!closing_) RankRows(newRows_, keys);
}

void TLoadCycle::OnLoadNews() {
  if (!load_) return;
  const TBackgroundLoad::TNews news = load_->Peek();
  if (news.Finished) {
    FinishLoad();
    return;
  }
  // Until the next progress is due the load stays silent: the timer
  // collects its news then.
  const TClock::time_point now = now_();
  if (now >= nextProgress_) {
    ShowProgress(load_->Collect());
  } else if (!progressTimer_) {
    progressTimer_ = true;
    view_.StartTimer(ctProgress, Milliseconds(std::chrono::ceil<std::chrono::milliseconds>(nextProgress_ - now)));
  }
}

void TLoadCycle::ShowProgress(const TBackgroundLoad::TNews& news) {
  nextProgress_ = now_() + kProgressInterval;
  loadFound_ = news.Found;
  if (!news.Listed) {
    view_.ShowProgress(Text(wtLoading), 0, 0);
    return;
  }
  view_.ShowProgress(FillNumbered(Text(wtLoadingProgress), {Number(news.Done), Number(news.Found)}), news.Done,
                     news.Found);
}

void TLoadCycle::FinishLoad() {
  bool failed = false;
  std::u16string error;
  loadFound_ = load_->Peek().Found;
  try {
    load_->Wait();
  } catch (const std::exception& e) {
    failed = true;
    error = platform::FromUtf8(e.what());
  } catch (...) {
    failed = true;
  }
  load_.reset();
  if (failed) {
    // The rows of the records read before the failure.
    try {
      MakeRows();
    } catch (...) {
      newRows_.clear();
    }
  }
  work_ = {};
  list_.SetRows(std::move(newRows_));
  newRows_ = {};
  view_.ShowProgress({}, 0, 0);
  view_.ShowRows();
  if (saves_->Stopped()) {
    view_.ShowStatus(FillNumbered(Text(wtStopped), {Number(saves_->Count()), Number(loadFound_)}));
  } else if (list_.Count() == 0 && !failed) {
    ExplainEmptyList();
  }
  FinishCycle(failed, error);
}

void TLoadCycle::FinishCycle(bool failed, const std::u16string& error) {
  view_.ShowBusy(false);
  CompleteLoad();
  ++loadsCompleted_;
  if (failed) {
    asking_ = true;
    view_.ShowError(error.empty() ? Text(wtLoadFailed) : error);
    asking_ = false;
  }
}

void TLoadCycle::ExplainEmptyList() {
  std::string reason;
  switch (viewrules::FolderState(platform::WithTrailingDelimiter(path_), reason)) {
    case viewrules::fsReadable: view_.ShowEmptyText(Text(wtNoSaves)); break;
    case viewrules::fsMissing: view_.ShowEmptyText(Text(wtFolderMissing)); break;
    case viewrules::fsUnreadable:
      view_.ShowEmptyText(FillNumbered(Text(wtFolderUnreadable), {platform::FromUtf8(reason)}));
      break;
  }
}

void TLoadCycle::CompleteLoad() {
  StartFollowing();
  const platform::TNativeString selectFile = std::exchange(selectFile_, {});
  const std::optional<viewrules::TSortOrder> followedSort = std::exchange(followedSort_, std::nullopt);
  const viewrules::TLoadCompletion completion = viewrules::LoadCompletion(list_.Count());
  if (completion.DefaultSort) list_.DefaultSort();
  if (completion.SelectRow < 0) return;
  if (followedSort && followedSort->LastColumn() >= 0) {
    // The sort the user chose, in the same direction; the next click on any
    // column goes on from there as it would have before.
    const int column = followedSort->LastColumn();
    viewrules::TSortOrder order = *followedSort;
    order.Sorted(column);  // back to the direction of that sort,
    list_.SetSortOrder(order);
    list_.SortOnColumn(column);  // which sorting turns again
  }
  view_.ShowOrder();
  std::int32_t row = completion.SelectRow;
  if (!selectFile.empty()) {
    const std::int32_t found = list_.Find(selectFile);
    if (found >= 0) row = found;
  }
  lstMainClick(row);
  view_.ShowSelection(row);
}

void TLoadCycle::lstMainClick(std::int32_t row) {
  list_.Select(row);
  // With no row selected the preview keeps what it shows.
  const TSaveRow* selected = list_.Row(list_.Selected());
  if (!selected || !selected->Save) return;
  const TVordaSave& save = *selected->Save;
  screenshotWanted_ = 0;
  if (!save.Screenshot && selected->ScreenshotReleased) {
    // Not kept in memory: read again from the file, off the window's thread.
    // Until it arrives the preview shows nothing rather than another save.
    view_.ShowPreview(nullptr, save.FileName);
    if (!screenshotReader_)
      screenshotReader_ = std::make_unique<TScreenshotReader>([this] { view_.Post(ceScreenshotRead); });
    screenshotWanted_ = ++screenshotTickets_;
    screenshotFile_ = save.FileName;
    screenshotReader_->Request(screenshotWanted_, platform::WithTrailingDelimiter(path_), save.FileName);
    return;
  }
  view_.ShowPreview(save.Screenshot.get(), save.FileName);
}

void TLoadCycle::OnScreenshotRead() {
  std::uint64_t ticket = 0;
  std::unique_ptr<platform::TBitmap> screenshot;
  if (!screenshotReader_ || !screenshotReader_->Collect(ticket, screenshot)) return;
  // An answer for a row no longer selected, or from before a reload, is
  // dropped.
  if (ticket == 0 || ticket != screenshotWanted_) return;
  screenshotWanted_ = 0;
  view_.ShowPreview(screenshot.get(), screenshotFile_);
}

void TLoadCycle::lstMainDblClick() {
  const TVordaSave* save = list_.SaveOfItem(list_.Selected());
  if (save) view_.OpenFileManager(path_, save->FileName);
}

bool TLoadCycle::RunAction(TSaveAction action, std::int32_t row) {
  const TVordaSave* save = list_.SaveOfItem(row);
  if (!save) return false;
  switch (action) {
    case saShowInFolder: view_.OpenFileManager(path_, save->FileName); break;
    case saOpenFolder: view_.OpenFolder(path_); break;
    case saCopyPath: view_.CopySave(SaveFileOf(path_, save->FileName)); break;
    case saCopyName: view_.CopyText(platform::DisplayName(save->FileName)); break;
    case saActionCount: return false;
  }
  return true;
}

std::optional<TSaveFile> TLoadCycle::FileOfRow(std::int32_t row) const {
  const TVordaSave* save = list_.SaveOfItem(row);
  if (!save) return std::nullopt;
  return SaveFileOf(path_, save->FileName);
}

void TLoadCycle::lstMainColumnClick(int column) {
  if (!viewrules::TSortOrder::Valid(column) || load_) return;
  list_.SortOnColumn(column);
  view_.ShowOrder();
  // The selected save moved with the sort; the list follows it.
  if (list_.Selected() >= 0) view_.ShowSelection(list_.Selected());
}

void TLoadCycle::Reload() {
  if (Idle()) btnPathClick(false);
}

void TLoadCycle::StopLoad() {
  if (load_) load_->Stop();
}

bool TLoadCycle::Idle() const { return !load_ && !asking_; }

void TLoadCycle::StartFollowing() {
  // A list the user stopped loading stays as it is: following the folder
  // would load it all again. F5 does that when the user wants it.
  if (saves_->Stopped()) {
    StopFollowing();
    return;
  }
  following_ = true;
  if (watch_) {
    // Changes seen during the load are taken up once they settle.
    if (followTimer_.Pending()) view_.StartTimer(ctFollow, Milliseconds(followTimer_.Wait(now_())));
    return;
  }
  lastLook_ = FolderLook(platform::WithTrailingDelimiter(path_));
  view_.StartTimer(ctFollow, Milliseconds(kLookAgain));
  // A folder that is there but not watched says so; one that is not there
  // already says why the list is empty. (One that cannot be listed gets no
  // watch either: it is looked at until it can be.)
  std::string reason;
  if (!watchFailure_.empty() &&
      viewrules::FolderState(platform::WithTrailingDelimiter(path_), reason) == viewrules::fsReadable)
    view_.ShowStatus(FillNumbered(Text(wtNotWatched), {platform::FromUtf8(watchFailure_)}));
}

void TLoadCycle::StopFollowing() {
  following_ = false;
  watch_.reset();
  followTimer_.Clear();
  const std::lock_guard<std::mutex> hold(changesLock_);
  renames_.clear();
  folderGone_ = false;
}

void TLoadCycle::OnFolderChanged() {
  bool gone = false;
  {
    const std::lock_guard<std::mutex> hold(changesLock_);
    changePosted_ = false;
    gone = std::exchange(folderGone_, false);
  }
  // A folder removed or moved away ends its watch; the next load watches
  // it again once it is back, and looks at it now and then until then.
  if (gone) {
    watch_.reset();
  }
  followTimer_.Changed(now_());
  if (load_) return;  // taken up at the end of the load
  if (!following_) {
    followTimer_.Clear();
    return;
  }
  view_.StartTimer(ctFollow, Milliseconds(followTimer_.Wait(now_())));
}

void TLoadCycle::OnFollowTimer() {
  if (!following_ || load_) return;
  if (asking_) {
    // The folder dialog or a message is up: taken up once it is gone.
    view_.StartTimer(ctFollow, Milliseconds(TFollowTimer::kSettle));
    return;
  }
  if (watch_) {
    if (!followTimer_.Pending()) return;
    const std::chrono::milliseconds wait = followTimer_.Wait(now_());
    if (wait.count() > 0) {
      view_.StartTimer(ctFollow, Milliseconds(wait));
      return;
    }
    FollowReload();
    return;
  }
  if (followTimer_.Pending() || FolderLook(platform::WithTrailingDelimiter(path_)) != lastLook_) {
    FollowReload();
    return;
  }
  view_.StartTimer(ctFollow, Milliseconds(kLookAgain));
}

void TLoadCycle::FollowReload() {
  followTimer_.Clear();
  std::vector<std::pair<platform::TNativeString, platform::TNativeString>> renames;
  {
    const std::lock_guard<std::mutex> hold(changesLock_);
    renames.swap(renames_);
  }
  const TVordaSave* save = list_.SaveOfItem(list_.Selected());
  selectFile_ = save ? save->FileName : platform::TNativeString();
  // A save renamed stays selected under its new name.
  for (const auto& [from, to] : renames)
    if (!selectFile_.empty() && selectFile_ == from) selectFile_ = to;
  followedSort_ = list_.SortOrder();
  btnPathClick(false);
}
