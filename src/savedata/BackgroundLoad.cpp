#include "savedata/BackgroundLoad.h"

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

TScreenshotReader::TScreenshotReader(std::function<void()> notify) : notify_(std::move(notify)) {
  thread_ = std::thread([this] { Run(); });
}

TScreenshotReader::~TScreenshotReader() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    quit_ = true;
  }
  abandon_ = true;
  wake_.notify_one();
  thread_.join();
}

void TScreenshotReader::Request(std::uint64_t ticket, platform::TNativeString dir, platform::TNativeString fileName) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    requested_ = true;
    requestTicket_ = ticket;
    requestDir_ = std::move(dir);
    requestFile_ = std::move(fileName);
  }
  wake_.notify_one();
}

bool TScreenshotReader::Collect(std::uint64_t& ticket, std::unique_ptr<platform::TBitmap>& screenshot) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!answered_) return false;
  answered_ = false;
  ticket = answerTicket_;
  screenshot = std::move(answer_);
  return true;
}

void TScreenshotReader::Run() {
  std::unique_lock<std::mutex> lock(lock_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || requested_; });
    if (quit_) return;
    requested_ = false;
    const std::uint64_t ticket = requestTicket_;
    const platform::TNativeString dir = std::move(requestDir_), file = std::move(requestFile_);
    lock.unlock();
    std::unique_ptr<platform::TBitmap> screenshot = ReadSaveScreenshot(dir, file, &abandon_);
    lock.lock();
    if (quit_) return;
    answered_ = true;
    answerTicket_ = ticket;
    answer_ = std::move(screenshot);
    lock.unlock();
    if (notify_) notify_();
    lock.lock();
  }
}
