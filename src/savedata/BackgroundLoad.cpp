#include "savedata/BackgroundLoad.h"

#include <exception>
#include <utility>

TBackgroundLoad::TBackgroundLoad(TVordaSaves& saves, platform::TNativeString dir, TLoadSettings settings,
                                 std::function<void()> beforeLoad, std::function<void()> afterLoad,
                                 std::function<void()> notify)
    : notify_(std::move(notify)) {
  thread_ = std::thread(
      [this, &saves, dir = std::move(dir), settings = std::move(settings), beforeLoad = std::move(beforeLoad),
       afterLoad = std::move(afterLoad)]() mutable { Run(saves, dir, std::move(settings), beforeLoad, afterLoad); });
}

TBackgroundLoad::~TBackgroundLoad() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void TBackgroundLoad::Run(TVordaSaves& saves, const platform::TNativeString& dir, TLoadSettings settings,
                          const std::function<void()>& beforeLoad, const std::function<void()>& afterLoad) {
  settings.Stop = &stop_;
  settings.Progress = [this, callerProgress = std::move(settings.Progress)](std::int32_t done, std::int32_t found) {
    if (callerProgress) callerProgress(done, found);
    found_.store(found, std::memory_order_relaxed);
    done_.store(done, std::memory_order_relaxed);
    listed_.store(true, std::memory_order_relaxed);
    Tell();
  };
  try {
    if (beforeLoad) beforeLoad();
    saves.LoadFromDirectory(dir, settings);
    if (afterLoad) afterLoad();
  } catch (...) {
    failure_ = std::current_exception();
  }
  finished_ = true;
  // The last news is always told, even when earlier news waits uncollected.
  told_ = true;
  if (notify_) notify_();
}

void TBackgroundLoad::Tell() {
  if (!told_.exchange(true) && notify_) notify_();
}

TBackgroundLoad::TNews TBackgroundLoad::Collect() {
  told_ = false;
  return Peek();
}

TBackgroundLoad::TNews TBackgroundLoad::Peek() const {
  TNews news;
  news.Finished = finished_;
  news.Done = done_.load(std::memory_order_relaxed);
  news.Found = found_.load(std::memory_order_relaxed);
  news.Listed = listed_.load(std::memory_order_relaxed);
  return news;
}

void TBackgroundLoad::Wait() {
  if (thread_.joinable()) thread_.join();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

struct TScreenshotReader::TState {
  explicit TState(std::function<void()> notify) : Notify(std::move(notify)) {}

  // Takes a request, replacing any that waits; with Lock held.
  void Ask(std::uint64_t ticket, platform::TNativeString& dir, platform::TNativeString& fileName) {
    Requested = true;
    RequestTicket = ticket;
    RequestDir = std::move(dir);
    RequestFile = std::move(fileName);
    Wake.notify_one();
  }

  const std::function<void()> Notify;
  std::mutex Lock;
  std::condition_variable Wake;     // a request, or the reader's end
  std::condition_variable Changed;  // notify has returned
  bool Stop = false;                // the reader is gone: stop, calling and touching nothing of its user's
  bool Requested = false;
  std::uint64_t RequestTicket = 0;
  platform::TNativeString RequestDir, RequestFile;
  bool Answered = false;
  std::uint64_t AnswerTicket = 0;
  std::unique_ptr<platform::TBitmap> Answer;
  bool Reading = false;                  // a file is being read, with the lock let go
  bool Notifying = false;                // notify is being called
  std::atomic<bool> StopReading{false};  // the reading under way ends soon, giving null
};

TScreenshotReader::TScreenshotReader(std::function<void()> notify)
    : state_(std::make_shared<TState>(std::move(notify))) {
  thread_ = std::thread([state = state_] { Run(state); });
}

TScreenshotReader::~TScreenshotReader() { Leave(); }

void TScreenshotReader::Leave() {
  bool reading = false;
  {
    std::unique_lock<std::mutex> lock(state_->Lock);
    state_->Stop = true;
    state_->StopReading = true;
    // The user's notify may be under way; it is never called again after.
    state_->Changed.wait(lock, [this] { return !state_->Notifying; });
    reading = state_->Reading;
  }
  state_->Wake.notify_one();
  // A reading the system holds is not waited for: the thread owns what it
  // reads with, and sees Stop once the reading returns.
  if (reading)
    thread_.detach();
  else
    thread_.join();
}

void TScreenshotReader::Request(std::uint64_t ticket, platform::TNativeString dir, platform::TNativeString fileName) {
  {
    std::lock_guard<std::mutex> hold(state_->Lock);
    if (!state_->Reading) {
      state_->Ask(ticket, dir, fileName);
      return;
    }
  }
  // A reading is under way: it is abandoned, and a thread of its own reads
  // the new request, so that a file the system never answers holds up no
  // later reading. Without a new thread the request waits for the old one.
  std::shared_ptr<TState> fresh;
  std::thread thread;
  try {
    fresh = std::make_shared<TState>(state_->Notify);
    thread = std::thread([fresh] { Run(fresh); });
  } catch (const std::exception&) {
    std::lock_guard<std::mutex> hold(state_->Lock);
    state_->Ask(ticket, dir, fileName);
    return;
  }
  {
    std::lock_guard<std::mutex> hold(fresh->Lock);
    fresh->Ask(ticket, dir, fileName);
  }
  Leave();
  state_ = std::move(fresh);
  thread_ = std::move(thread);
}

bool TScreenshotReader::Collect(std::uint64_t& ticket, std::unique_ptr<platform::TBitmap>& screenshot) {
  std::lock_guard<std::mutex> hold(state_->Lock);
  if (!state_->Answered) return false;
  state_->Answered = false;
  ticket = state_->AnswerTicket;
  screenshot = std::move(state_->Answer);
  return true;
}

void TScreenshotReader::Run(const std::shared_ptr<TState>& state) {
  std::unique_lock<std::mutex> lock(state->Lock);
  for (;;) {
    state->Wake.wait(lock, [&] { return state->Stop || state->Requested; });
    if (state->Stop) return;
    state->Requested = false;
    const std::uint64_t ticket = state->RequestTicket;
    const platform::TNativeString dir = std::move(state->RequestDir), file = std::move(state->RequestFile);
    state->Reading = true;
    lock.unlock();
    std::unique_ptr<platform::TBitmap> screenshot = ReadSaveScreenshot(dir, file, &state->StopReading);
    lock.lock();
    state->Reading = false;
    if (state->Stop) return;
    state->Answered = true;
    state->AnswerTicket = ticket;
    state->Answer = std::move(screenshot);
    state->Notifying = true;
    lock.unlock();
    if (state->Notify) state->Notify();
    lock.lock();
    state->Notifying = false;
    state->Changed.notify_all();
  }
}
