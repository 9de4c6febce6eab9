// A file whose reads never return, as on a dead network share, for tests:
// the file layer's read hold, one for the whole run, and a scope that holds
// one file's reads while it lives.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/files.h"

// How long a test waits for what must happen soon before it fails. Generous:
// the machine may be busy; only an end that never comes fails.
inline constexpr std::chrono::seconds kStuckLimit{20};

// The file system's part: every read of the chosen file waits until the
// test lets it go. One for the whole run, so that a thread still held when
// a test ends never finds it gone.
class TStuckFile final : public platform::TReadHold {
 public:
  void Choose(platform::TNativeString name) {
    const std::lock_guard lock(mutex_);
    name_ = std::move(name);
    released_ = false;
    held_ = 0;
    opened_ = 0;
    closed_ = 0;
  }
  bool Chooses(const platform::TNativeString& name) override {
    const std::lock_guard lock(mutex_);
    if (name != name_) return false;
    ++opened_;
    return true;
  }
  void Hold() override {
    std::unique_lock lock(mutex_);
    ++held_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }
  void Closed() override {
    const std::lock_guard lock(mutex_);
    ++closed_;
    changed_.notify_all();
  }
  int HeldCount() {
    const std::lock_guard lock(mutex_);
    return held_;
  }
  bool WaitHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kStuckLimit, [this] { return held_ > 0; });
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // Waits until every file chosen and held has been closed.
  bool WaitClosed() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kStuckLimit, [this] { return closed_ >= opened_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  platform::TNativeString name_;
  bool released_ = false;
  int held_ = 0;    // reads held, one count per read
  int opened_ = 0;  // files chosen
  int closed_ = 0;
};

inline TStuckFile& Stuck() {
  static TStuckFile stuck;
  return stuck;
}

// Holds reads of name in the folder for as long as it lives, then lets the
// held thread go and waits for it to close the file; a moment after that
// the thread has left everything behind, so that a sanitizer sees whatever
// it touches then.
class TStuckScope {
 public:
  explicit TStuckScope(platform::TNativeString name) {
    Stuck().Choose(std::move(name));
    platform::SetReadHold(&Stuck());
  }
  ~TStuckScope() {
    Stuck().Release();
    // A held thread that never closes its file once let go has lost it: the
    // run fails here, whichever test framework it uses.
    if (!Stuck().WaitClosed()) {
      std::fputs("a file held by the test was never closed once let go\n", stderr);
      std::abort();
    }
    platform::SetReadHold(nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  TStuckScope(const TStuckScope&) = delete;
  TStuckScope& operator=(const TStuckScope&) = delete;
};
