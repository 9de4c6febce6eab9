#include "savedata/VordaSaves.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "platform/files.h"
#include "platform/processors.h"
#include "savedata/SaveReader.h"

namespace {

// How often threads that wait look at the caller's stop flag, which
// nothing signals.
constexpr auto kStopPoll = std::chrono::milliseconds(10);

// Whether a stop flag, when there is one, asks the threads that look at it to
// end.
bool StopRequested(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

// One file's reading, from its worker to its appending.
struct TReading {
  std::unique_ptr<TVordaSave> Save;  // null when there was no memory for the record itself
  bool Complete = false;
  bool Released = false;     // the Read callback took the screenshot
  bool Stopped = false;      // ended early at a stop: never appended
  bool OutOfMemory = false;  // memory ran short while the file was read
  std::size_t Entry = 0;     // the file's place among the folder's entries
};

// Reads one file into a new record. It touches nothing but what it is
// given, so that a worker the system keeps waiting in a read can be left
// behind holding what it needs.
TReading ReadFileOf(TSaveReader& reader, const platform::TFolder& folder, const platform::TNativeString& name,
                    std::size_t entry, const std::atomic<bool>* stop) {
  TReading reading;
  reading.Entry = entry;
  try {
    CheckAllocation(TAllocation::kRecord, name);
    reading.Save = std::make_unique<TVordaSave>(name);
  } catch (const std::bad_alloc&) {
    // The record is made bare when it is appended, as an unreadable file's.
    reading.OutOfMemory = true;
    return reading;
  }
  // A file that cannot be read completely still gives its record, holding
  // whatever was read before the failure, memory that ran short included.
  // The file is opened through the folder, whatever the length of its path.
  platform::TReadOnlyFile file;
  const bool opened = file.Open(folder, name);
  reading.Complete = opened && reader.ReadFile(file, *reading.Save);
  reading.OutOfMemory = opened && !reading.Complete && reader.OutOfMemory();
  // A reading that failed once a stop was asked for may have failed because
  // of it: its record could differ from the file's, so it is dropped.
  if (!reading.Complete && StopRequested(stop)) reading.Stopped = true;
  return reading;
}

// Runs the Read callback on a reading that gives a record.
void RunReadCallback(TReading& reading, const TLoadSettings& settings) {
  if (!settings.Read || !reading.Save || reading.Stopped) return;
  const bool hadScreenshot = reading.Save->Screenshot != nullptr;
  settings.Read(*reading.Save, reading.Complete, reading.Entry);
  reading.Released = hadScreenshot && !reading.Save->Screenshot;
}

// The folder's matching entries, in the order the folder lists them; stops
// early when asked to, and then gives false in listedAll. failure is why the
// folder could not be listed to its end, empty when it could.
std::vector<platform::TNativeString> ListEntries(const platform::TFolder& folder, const std::atomic<bool>* stop,
                                                 bool& listedAll, std::string& failure) {
  std::vector<platform::TNativeString> names;
  platform::TFileFinder finder(folder, ".save");
  platform::TNativeString name;
  listedAll = false;
  // Counts are signed 32-bit, as Count() gives them.
  while (names.size() < std::size_t(std::numeric_limits<std::int32_t>::max())) {
    if (StopRequested(stop)) return names;
    if (!finder.Next(name)) break;
    names.push_back(name);
  }
  listedAll = true;
  failure = finder.Failure();
  return names;
}

// Appends a finished reading to the collection; never called for two
// readings at once, and called in the folder's order.
using TAppender = std::function<void(TReading&&)>;

// The readings of a folder on worker threads, appended in the folder's order.
//
// Workers take files in order. Whoever finishes the earliest file not yet
// appended appends it, and every finished one after it, while the others
// read on; so no thread waits for another's file. Readings finished early
// wait for their turn holding what their records will hold in the
// collection anyway, except for screenshots that are to be released: so a
// screenshot is made only once the screenshots of the readings not yet
// appended fit kScreenshotsInFlight together, except for the earliest file
// not yet appended, which may always go on (it is the one everything else
// waits for, so the load never waits on itself).
//
// The calling thread reads nothing: it watches the caller's stop flag, so
// that a stop ends the load soon even while a worker waits in the system
// for a file that never answers (a dead network share). The workers share
// the ownership of the load with it; those still reading when the load ends
// are left to finish whenever the system lets them, and touch nothing of the
// caller's (the callbacks, the collection, the stop flag) from then on.
class TParallelLoad : public std::enable_shared_from_this<TParallelLoad> {
 public:
  TParallelLoad(std::shared_ptr<const platform::TFolder> folder,
                std::shared_ptr<const std::vector<platform::TNativeString>> names, const TLoadSettings& settings,
                const TAppender& append)
      : folder_(std::move(folder)),
        names_(std::move(names)),
        settings_(&settings),
        append_(&append),
        slots_(names_->size()) {}

  // Reads every file on jobs worker threads and appends them. After a stop,
  // the files read to the end are appended in their order. Rethrows what a
  // worker threw (the callbacks', or a lack of memory for a bare record).
  // False, having read nothing, when no worker could be started.
  bool Run(unsigned jobs, const std::atomic<bool>* stop) {
    std::vector<std::thread> workers;
    workers.reserve(jobs);
    std::vector<char> joined(jobs, 0);
    {
      const std::lock_guard lock(mutex_);
      exited_.assign(jobs, false);
      callerStop_ = stop;
    }
    for (unsigned i = 0; i < jobs; ++i) {
      try {
        {
          const std::lock_guard lock(mutex_);
          ++running_;
          ++staying_;
        }
        workers.emplace_back([self = shared_from_this(), i] { self->Work(i); });
      } catch (const std::system_error&) {
        // Fewer threads than asked for still do the whole work.
        const std::lock_guard lock(mutex_);
        --running_;
        --staying_;
        break;
      }
    }
    if (workers.empty()) return false;

    std::unique_lock lock(mutex_);
    // Workers that have ended are joined at once: a worker that left for
    // lack of memory gives its stack back.
    const auto joinEnded = [&] {
      for (std::size_t i = 0; i < workers.size(); ++i) {
        if (joined[i] || !exited_[i]) continue;
        joined[i] = 1;
        lock.unlock();
        workers[i].join();
        lock.lock();
      }
    };
    while (running_ > 0 && !failed_ && !StopRequested(stop)) {
      // Only the caller's stop flag is looked at without being signalled.
      if (stop)
        changed_.wait_for(lock, kStopPoll);
      else
        changed_.wait(lock);
      joinEnded();
    }
    // From here on no worker starts a file or touches the caller's things;
    // those inside the callbacks or appending are waited for.
    stop_ = true;
    abandoned_ = true;
    admitted_.notify_all();
    changed_.wait(lock, [this] { return callers_.load() == 0; });
    joinEnded();
    // The others are held in the system, or about to end.
    for (std::size_t i = 0; i < workers.size(); ++i)
      if (!joined[i]) workers[i].detach();
    const std::exception_ptr failure = failure_;
    lock.unlock();
    if (failure) std::rethrow_exception(failure);
    // What a stop left: the readings finished after one that was not. No
    // worker touches a reading once the load is abandoned.
    for (std::size_t i = earliest_; i < slots_.size(); ++i)
      if (slots_[i].Done.load() && !slots_[i].Result.Stopped) (*append_)(std::move(slots_[i].Result));
    return true;
  }

 private:
  // One file's place. Its reading and Admitted belong to the worker reading
  // the file until Done is set, then to whoever appends it.
  struct TSlot {
    TReading Result;
    std::atomic<bool> Done{false};
    std::uint64_t Admitted = 0;  // screenshot memory admitted and not yet freed
  };

  // The gate of one worker's current file.
  class TGate final : public TScreenshotGate {
   public:
    explicit TGate(TParallelLoad& load) : load_(load) {}
    void SetFile(std::size_t index) { index_ = index; }
    bool Admit(std::size_t size) override { return load_.Admit(index_, size); }

   private:
    TParallelLoad& load_;
    std::size_t index_ = 0;
  };

  // Lets a screenshot of size bytes be made for the file at index: at once
  // when it is the earliest file not yet appended or its memory fits
  // kScreenshotsInFlight beside the others', else once either holds. False
  // when the workers are asked to stop meanwhile.
  bool Admit(std::size_t index, std::size_t size) {
    if (!TryAdmit(index, size)) {
      std::unique_lock lock(mutex_);
      // Counted before looking again, so that whoever frees memory or moves
      // the earliest file on after this look sees a waiter to wake.
      ++gateWaiting_;
      while (!TryAdmit(index, size)) {
        if (stop_.load(std::memory_order_relaxed)) {
          --gateWaiting_;
          return false;
        }
        admitted_.wait_for(lock, kStopPoll);
      }
      --gateWaiting_;
    }
    slots_[index].Admitted += size;
    return true;
  }

  bool TryAdmit(std::size_t index, std::size_t size) {
    if (index == earliest_.load()) {
      inFlight_ += size;
      return true;
    }
    std::uint64_t now = inFlight_.load();
    while (now + size <= TVordaSaves::kScreenshotsInFlight)
      if (inFlight_.compare_exchange_weak(now, now + size)) return true;
    return false;
  }

  // Gives back screenshot memory admitted, and wakes the workers waiting for
  // some.
  void FreeAdmitted(std::uint64_t size) {
    inFlight_ -= size;
    WakeGate();
  }

  void WakeGate() {
    if (gateWaiting_.load() == 0) return;
    const std::lock_guard lock(mutex_);
    admitted_.notify_all();
  }

  // Called by the worker that finished a reading: unless another worker is
  // appending already, appends the earliest readings while they are
  // finished, a run of them at a time. Only once a run is appended (and its
  // screenshots kept or released) is its memory freed and the earliest file
  // moved on, so that the next earliest file's screenshot never comes on
  // top of one being appended. A worker that finds another appending leaves
  // its reading to it: the appender looks again once it has let go, so a
  // reading finished meanwhile is never left waiting.
  void AppendFinished() {
    for (;;) {
      if (appending_.exchange(true)) return;
      {
        // Let go however the appending ends, a callback's exception included.
        struct TLetGo {
          std::atomic<bool>& Flag;
          ~TLetGo() { Flag = false; }
        } letGo{appending_};
        std::size_t earliest = earliest_.load();
        while (!failed_ && !abandoned_ && earliest < slots_.size() && slots_[earliest].Done.load()) {
          const std::size_t first = earliest;
          std::size_t last = first;
          while (last < slots_.size() && slots_[last].Done.load()) ++last;
          // The slots of the run are finished: no other thread touches them.
          std::uint64_t freed = 0;
          for (std::size_t i = first; i < last; ++i)
            if (!slots_[i].Result.Stopped) (*append_)(std::move(slots_[i].Result));
          for (std::size_t i = first; i < last; ++i) {
            freed += slots_[i].Admitted;
            slots_[i].Admitted = 0;
          }
          inFlight_ -= freed;
          earliest_ = last;
          earliest = last;
          WakeGate();
        }
      }
      const std::size_t earliest = earliest_.load();
      if (failed_ || abandoned_ || earliest >= slots_.size() || !slots_[earliest].Done.load()) return;
    }
  }

  // Counts a worker among the caller's things, unless the load has been
  // abandoned (its caller is gone): false then.
  bool EnterCaller() {
    ++callers_;
    if (!abandoned_) return true;
    LeaveCaller();
    return false;
  }

  // Ends a worker's stay among the caller's things.
  void LeaveCaller() {
    // Only an abandoned load waits for the callers to leave.
    if (--callers_ == 0 && abandoned_) {
      const std::lock_guard lock(mutex_);
      changed_.notify_all();
    }
  }

  void Work(std::size_t worker) {
    bool inCaller = false;  // counted in callers_
    try {
      // One thread opens file after file.
      const platform::TFileOpeningScope opening;
      TSaveReader reader;
      TGate gate(*this);
      reader.SetGate(&gate);
      // The caller's settings are there only while the load waits for its
      // workers: a worker that starts after the load was abandoned must not
      // look at them.
      bool leftBehind = false;
      {
        const std::lock_guard lock(mutex_);
        leftBehind = abandoned_;
        if (!leftBehind) reader.SetPixelSink(settings_->Pixels);
      }
      reader.SetStop(&stop_);
      for (bool more = !leftBehind; more;) {
        // Files are handed out by one counter, without a lock.
        const std::size_t index = next_++;
        if (index >= names_->size() || stop_.load(std::memory_order_relaxed)) break;
        gate.SetFile(index);
        TReading reading = ReadFileOf(reader, *folder_, (*names_)[index], index, &stop_);
        if (!EnterCaller()) break;
        inCaller = true;
        RunReadCallback(reading, *settings_);
        TSlot& slot = slots_[index];
        // A screenshot the callback let go no longer holds memory.
        if (slot.Admitted > 0 && (reading.Stopped || !reading.Save || !reading.Save->Screenshot)) {
          FreeAdmitted(slot.Admitted);
          slot.Admitted = 0;
        }
        // Memory ran short: fewer readings at once need less of it, so this
        // worker leaves the rest to the others.
        if (reading.OutOfMemory) {
          const std::lock_guard lock(mutex_);
          if (staying_ > 1) {
            --staying_;
            more = false;
          }
        }
        slot.Result = std::move(reading);
        slot.Done = true;
        AppendFinished();
        // The caller's stop, seen between files as a load on one thread
        // sees it, rather than only once the calling thread looks.
        if (StopRequested(callerStop_)) stop_ = true;
        inCaller = false;
        LeaveCaller();
      }
    } catch (...) {
      {
        const std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
      failed_ = true;
      stop_ = true;
      if (inCaller) LeaveCaller();
      admitted_.notify_all();
    }
    const std::lock_guard lock(mutex_);
    exited_[worker] = true;
    --running_;
    changed_.notify_all();
  }

  const std::shared_ptr<const platform::TFolder> folder_;
  const std::shared_ptr<const std::vector<platform::TNativeString>> names_;
  // The caller's: touched only by the calling thread and by workers counted
  // in callers_ (the stop flag is set under the lock before any worker
  // starts).
  const TLoadSettings* settings_;
  const TAppender* append_;
  const std::atomic<bool>* callerStop_ = nullptr;

  // Guards what the calling thread waits on (the workers' ends, failure_)
  // and the waits for screenshot memory; the files are handed out, the
  // readings finished and appended without it.
  std::mutex mutex_;
  std::condition_variable admitted_;  // memory freed or the earliest file moved: for Admit
  std::condition_variable changed_;   // a worker ended or left the caller's things
  std::vector<TSlot> slots_;
  std::vector<bool> exited_;              // for each worker: whether it has ended
  int running_ = 0;                       // workers that have not ended
  int staying_ = 0;                       // workers that have not left for lack of memory
  std::atomic<int> callers_{0};           // workers among the caller's things: the callbacks, the collection
  std::atomic<int> gateWaiting_{0};       // workers waiting in Admit
  std::atomic<std::size_t> next_{0};      // the next file to start
  std::atomic<std::size_t> earliest_{0};  // the earliest file not yet appended; moved on by the appender
  std::atomic<std::uint64_t> inFlight_{0};
  std::atomic<bool> appending_{false};  // a worker is appending
  std::atomic<bool> failed_{false};     // a worker failed: failure_ tells how
  // The load has been abandoned: its caller has gone (Run has returned or is
  // about to), so the workers leave at once and touch nothing of the
  // caller's. Set under mutex_.
  std::atomic<bool> abandoned_{false};
  // Asks the workers to stop: no file is started, and readings under way
  // end. Set once the caller's stop is seen, a worker has failed, or the load
  // is abandoned.
  std::atomic<bool> stop_{false};
  std::exception_ptr failure_;
};

}  // namespace

void TVordaSaves::LoadFromDirectory(const platform::TNativeString& dir, const TLoadSettings& settings) {
  items_.clear();
  stopped_ = false;
  folderFailure_.clear();
  const std::atomic<bool>* stop = settings.Stop;
  bool listedAll = false;
  // Entries are listed and opened through the folder held open for the
  // load. Workers share the folder and the names: one left behind in a read
  // the system does not answer still holds what it reads.
  const auto folder = std::make_shared<const platform::TFolder>(dir);
  const auto names = std::make_shared<const std::vector<platform::TNativeString>>(
      ListEntries(*folder, stop, listedAll, folderFailure_));
  const auto found = std::int32_t(names->size());
  items_.reserve(std::size_t(found));
  if (settings.Listed) settings.Listed(*names);
  if (settings.Progress) settings.Progress(0, found);

  std::uint64_t kept = 0;
  // Appends a reading, keeping its screenshot while the kept ones fit.
  const TAppender append = [&](TReading&& reading) {
    // A file whose record could not be made at all is listed like one that
    // cannot be read; without memory for that either, the load fails.
    if (!reading.Save) reading.Save = std::make_unique<TVordaSave>((*names)[reading.Entry]);
    TEntry entry{std::move(reading.Save), reading.Complete, reading.Released, reading.Entry};
    if (const platform::TBitmap* shot = entry.Save->Screenshot.get()) {
      if (shot->Size() <= settings.KeptScreenshotMemory - kept) {
        kept += shot->Size();
      } else {
        entry.Save->Screenshot.reset();
        entry.Released = true;
      }
    }
    items_.push_back(std::move(entry));
    if (settings.Progress) settings.Progress(Count(), found);
  };

  const auto jobs =
      unsigned(std::min<std::size_t>(settings.Jobs ? settings.Jobs : platform::ProcessorCount(), names->size()));
  // A load that can be stopped reads on threads of its own even for one
  // job, so that the stop never waits on a read.
  const bool onWorkers = jobs > 1 || (jobs == 1 && stop);
  if (!onWorkers || !std::make_shared<TParallelLoad>(folder, names, settings, append)->Run(jobs, stop)) {
    // One reader for the whole folder: its inflater is reset between files
    // rather than built anew.
    const platform::TFileOpeningScope opening;
    TSaveReader reader;
    reader.SetPixelSink(settings.Pixels);
    reader.SetStop(stop);
    for (std::size_t i = 0; i < std::size_t(found) && !StopRequested(stop); ++i) {
      TReading reading = ReadFileOf(reader, *folder, (*names)[i], i, stop);
      if (reading.Stopped) continue;
      RunReadCallback(reading, settings);
      append(std::move(reading));
    }
  }
  stopped_ = !listedAll || std::size_t(Count()) < names->size();
}

std::unique_ptr<platform::TBitmap> ReadSaveScreenshot(const platform::TNativeString& dir,
                                                      const platform::TNativeString& fileName,
                                                      const std::atomic<bool>* stop) {
  TSaveReader reader;
  reader.SetExtent(TReadExtent::kUpToScreenshot);
  reader.SetStop(stop);
  try {
    TVordaSave record(fileName);
    const platform::TFolder folder(dir);
    platform::TReadOnlyFile file;
    if (file.Open(folder, fileName)) reader.ReadFile(file, record);
    // A stopped reading may have cut the pixels short.
    if (StopRequested(stop)) return nullptr;
    return std::move(record.Screenshot);
  } catch (const std::bad_alloc&) {
    // Without the memory for it, the save is as one that cannot be read.
    return nullptr;
  }
}
