// A folder load and screenshot readings on threads of their own, so that a
// window keeps painting and answering while files are read. Both report
// through a notify callback that a window turns into a message to itself,
// and both can be stopped at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/bitmap.h"
#include "platform/native.h"
#include "savedata/VordaSaves.h"

// Runs LoadFromDirectory of a collection on a thread of its own. The caller
// must leave the collection alone until Finished() has been seen and Wait()
// has returned.
class TBackgroundLoad {
 public:
  // What a window learns of the load.
  struct TNews {
    std::int32_t Done = 0;   // files read so far
    std::int32_t Found = 0;  // entries found, 0 until the folder is listed
    bool Listed = false;     // whether the folder has been listed
    bool Finished = false;   // whether the load (and afterLoad) has ended
  };

  // Runs beforeLoad, if given, then loads dir into saves with settings
  // (whose Stop this takes over; their Progress is called before the load's
  // own news is noted), then runs afterLoad, if
  // given, all on the load's own thread: freeing what the previous load
  // left and working on the new records (such as composing their texts)
  // stay off the window's thread too. notify is called on the load's thread
  // when there is news, and not again until Collect() has taken it: a window
  // that posts itself a message per call has at most one waiting, however
  // fast files are read.
  TBackgroundLoad(TVordaSaves& saves, platform::TNativeString dir, TLoadSettings settings,
                  std::function<void()> beforeLoad, std::function<void()> afterLoad, std::function<void()> notify);
  // Stops the load and waits for its thread, which ends soon even while a
  // worker waits in the system for a file that never answers (see
  // TLoadSettings::Stop).
  ~TBackgroundLoad();
  TBackgroundLoad(const TBackgroundLoad&) = delete;
  TBackgroundLoad& operator=(const TBackgroundLoad&) = delete;

  // Asks the load to stop soon; the records of the files read to the end
  // stay, in their order. Returns at once.
  void Stop() { stop_ = true; }
  bool StopRequested() const { return stop_; }

  // The latest news; lets notify be called again.
  TNews Collect();
  // The latest news, leaving notify silent until Collect(): a window that
  // shows progress only so often looks without asking for more messages.
  // The end of the load is always told, collected or not.
  TNews Peek() const;

  // Waits for the load's thread to end, then rethrows what afterLoad threw.
  void Wait();

 private:
  void Run(TVordaSaves& saves, const platform::TNativeString& dir, TLoadSettings settings,
           const std::function<void()>& beforeLoad, const std::function<void()>& afterLoad);
  void Tell();

  std::atomic<bool> stop_{false};
  std::atomic<std::int32_t> done_{0};
  std::atomic<std::int32_t> found_{0};
  std::atomic<bool> listed_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> told_{false};  // notify called and the news not yet collected
  std::function<void()> notify_;
  std::exception_ptr failure_;
  std::thread thread_;
};

// Reads the screenshots of saves again, one at a time on a thread of its
// own. Only the latest request counts: one made while another is being read
// abandons that reading and is read on a new thread, so a selection moved
// quickly over many rows reads only the rows it stops at, and a file the
// system never answers holds up no later request (its thread is left behind
// as the destructor leaves it). A reading abandoned is one whose screenshot
// nobody will take: it is asked to stop, and its thread ends on its own.
class TScreenshotReader {
 public:
  // notify is called on the reading thread each time a reading has ended.
  explicit TScreenshotReader(std::function<void()> notify);
  // Abandons the reading under way and returns soon, even while the system
  // keeps the reading waiting on a file that never answers: the thread is
  // then left to end on its own once the system lets it, and neither calls
  // notify nor touches the reader from then on.
  ~TScreenshotReader();
  TScreenshotReader(const TScreenshotReader&) = delete;
  TScreenshotReader& operator=(const TScreenshotReader&) = delete;

  // Asks for the screenshot of fileName in dir (ending with a delimiter) as
  // the file holds it now; ticket tells the answer apart.
  void Request(std::uint64_t ticket, platform::TNativeString dir, platform::TNativeString fileName);

  // The last reading ended and not yet collected: its ticket and screenshot
  // (null when the save has none now or cannot be read). False when none.
  bool Collect(std::uint64_t& ticket, std::unique_ptr<platform::TBitmap>& screenshot);

 private:
  // What the reading thread shares with the reader, and keeps when it is
  // left behind.
  struct TState;
  static void Run(const std::shared_ptr<TState>& state);
  // Ends the reading thread's part in the reader: stops it, then joins it,
  // or leaves it behind while the system holds its reading.
  void Leave();

  std::shared_ptr<TState> state_;
  std::thread thread_;
};
