#include "savedata/VordaSaves.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/files.h"
#include "platform/processors.h"
#include "savedata/SaveReader.h"

namespace {

// How often threads that wait look at the caller's stop flag, which
// nothing signals.
constexpr auto kStopPoll = std::chrono::milliseconds(10);

bool Requested(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

// One file's reading, from its worker to its appending.
struct TReading {
  std::unique_ptr<TVordaSave> Save;
  bool Complete = false;
  bool Released = false;   // the Read callback took the screenshot
  bool Abandoned = false;  // stopped before its end: never appended
};

// Reads one file into a new record and runs the Read callback on it.
TReading ReadOne(TSaveReader& reader, const platform::TNativeString& dir, const platform::TNativeString& name,
                 const TLoadSettings& settings, const std::atomic<bool>* stop) {
  TReading reading;
  reading.Save = std::make_unique<TVordaSave>(name);
  // A file that cannot be read completely still gives its record, holding
  // whatever was read before the failure.
  reading.Complete = reader.ReadFile(dir + name, *reading.Save);
  // A reading that failed once a stop was asked for may have failed because
  // of it: its record could differ from the file's, so it is dropped.
  if (!reading.Complete && Requested(stop)) {
    reading.Abandoned = true;
    return reading;
  }
  if (settings.Read) {
    const bool hadScreenshot = reading.Save->Screenshot != nullptr;
    settings.Read(*reading.Save, reading.Complete);
    reading.Released = hadScreenshot && !reading.Save->Screenshot;
  }
  return reading;
}

// The folder's matching entries, in the order the folder lists them; stops
// early when asked to, and then gives false in listedAll.
std::vector<platform::TNativeString> ListEntries(const platform::TNativeString& dir, const std::atomic<bool>* stop,
                                                 bool& listedAll) {
  std::vector<platform::TNativeString> names;
  platform::TFileFinder finder(dir, ".save");
  platform::TNativeString name;
  listedAll = false;
  // Counts are signed 32-bit, as Count() gives them.
  while (names.size() < std::size_t(std::numeric_limits<std::int32_t>::max())) {
    if (Requested(stop)) return names;
    if (!finder.Next(name)) break;
    names.push_back(name);
  }
  listedAll = true;
  return names;
}

// The readings of a folder on worker threads, handed to the calling thread
// in the folder's order.
//
// Workers take files in order. The files a worker may start are at most
// kAhead past the earliest one not yet appended, so that readings finished
// early wait in bounded number; and a screenshot is made only once the
// screenshots of the readings under way fit kScreenshotsInFlight together,
// except for the earliest file not yet appended, which may always go on (it
// is the one everything else waits for, so the load never waits on itself).
class TParallelLoad {
 public:
  TParallelLoad(const platform::TNativeString& dir, const std::vector<platform::TNativeString>& names,
                const TLoadSettings& settings, const std::atomic<bool>* stop, unsigned jobs)
      : dir_(dir),
        names_(names),
        settings_(settings),
        stop_(stop),
        slots_(names.size()),
        ahead_(std::max<std::size_t>(64, std::size_t(jobs) * 8)) {
    try {
      for (unsigned i = 0; i < jobs; ++i) workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for still do the whole work; none at all
      // leaves it to the caller (see Started).
    }
  }

  ~TParallelLoad() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    moved_.notify_all();
    Join();
  }

  bool Started() const { return !workers_.empty(); }

  // Waits for the reading of file index and takes it; an abandoned one (also
  // any file never started because of a stop) comes back so marked. Runs on
  // the calling thread, for index 0, 1, 2 ... in turn.
  TReading Take(std::size_t index) {
    std::unique_lock lock(mutex_);
    while (!slots_[index].Done) {
      if (quit_ || Requested(stop_)) {
        // Nothing further will be started; readings under way end soon.
        quit_ = true;
        lock.unlock();
        Join();
        lock.lock();
        if (failure_) std::rethrow_exception(failure_);
        if (!slots_[index].Done) return TReading{nullptr, false, false, true};
        break;
      }
      taken_.wait_for(lock, kStopPoll);
    }
    if (failure_) {
      quit_ = true;
      lock.unlock();
      Join();
      std::rethrow_exception(failure_);
    }
    return std::move(slots_[index].Result);
  }

  // Frees the screenshot memory the reading of index held and lets the files
  // after it go on. Called once the reading has been taken and appended.
  void Appended(std::size_t index) {
    {
      std::lock_guard lock(mutex_);
      inFlight_ -= slots_[index].Admitted;
      slots_[index].Admitted = 0;
      earliest_ = index + 1;
    }
    moved_.notify_all();
  }

 private:
  struct TSlot {
    TReading Result;
    bool Done = false;
    std::uint64_t Admitted = 0;  // screenshot memory admitted and not yet freed
  };

  // The gate of one worker's current file.
  class TGate final : public TScreenshotGate {
   public:
    TGate(TParallelLoad& load) : load_(load) {}
    void SetFile(std::size_t index) { index_ = index; }
    bool Admit(std::size_t size) override { return load_.Admit(index_, size); }

   private:
    TParallelLoad& load_;
    std::size_t index_ = 0;
  };

  bool Admit(std::size_t index, std::size_t size) {
    std::unique_lock lock(mutex_);
    while (!(index == earliest_ || inFlight_ + size <= TVordaSaves::kScreenshotsInFlight)) {
      if (quit_ || Requested(stop_)) return false;
      moved_.wait_for(lock, kStopPoll);
    }
    inFlight_ += size;
    slots_[index].Admitted += size;
    return true;
  }

  void Work() {
    TSaveReader reader;
    TGate gate(*this);
    reader.SetGate(&gate);
    reader.SetStop(stop_);
    try {
      for (;;) {
        std::size_t index = 0;
        {
          std::unique_lock lock(mutex_);
          while (next_ < names_.size() && next_ >= earliest_ + ahead_ && !quit_ && !Requested(stop_))
            moved_.wait_for(lock, kStopPoll);
          if (next_ >= names_.size() || quit_ || Requested(stop_)) return;
          index = next_++;
        }
        gate.SetFile(index);
        TReading reading = ReadOne(reader, dir_, names_[index], settings_, stop_);
        {
          std::lock_guard lock(mutex_);
          TSlot& slot = slots_[index];
          // A screenshot the callback let go no longer holds memory.
          if (!reading.Save || !reading.Save->Screenshot) {
            inFlight_ -= slot.Admitted;
            slot.Admitted = 0;
          }
          slot.Result = std::move(reading);
          slot.Done = true;
        }
        moved_.notify_all();
        taken_.notify_one();
      }
    } catch (...) {
      {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
        quit_ = true;
      }
      moved_.notify_all();
      taken_.notify_one();
    }
  }

  void Join() {
    for (std::thread& worker : workers_)
      if (worker.joinable()) worker.join();
  }

  const platform::TNativeString& dir_;
  const std::vector<platform::TNativeString>& names_;
  const TLoadSettings& settings_;
  const std::atomic<bool>* stop_;

  std::mutex mutex_;
  std::condition_variable taken_;  // a reading is done: for the caller
  std::condition_variable moved_;  // memory freed or the earliest file moved: for the workers
  std::vector<TSlot> slots_;
  const std::size_t ahead_;
  std::size_t next_ = 0;      // the next file to start
  std::size_t earliest_ = 0;  // the earliest file not yet appended
  std::uint64_t inFlight_ = 0;
  bool quit_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> workers_;
};

}  // namespace

void TVordaSaves::LoadFromDirectory(const platform::TNativeString& dir, const TLoadSettings& settings) {
  items_.clear();
  stopped_ = false;
  const std::atomic<bool>* stop = settings.Stop;
  bool listedAll = false;
  const std::vector<platform::TNativeString> names = ListEntries(dir, stop, listedAll);
  const auto found = std::int32_t(names.size());
  items_.reserve(std::size_t(found));
  if (settings.Progress) settings.Progress(0, found);

  std::uint64_t kept = 0;
  // Appends a reading, keeping its screenshot while the kept ones fit.
  auto append = [&](TReading&& reading) {
    TEntry entry{std::move(reading.Save), reading.Complete, reading.Released};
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
      unsigned(std::min<std::size_t>(settings.Jobs ? settings.Jobs : platform::ProcessorCount(), names.size()));
  std::optional<TParallelLoad> parallel;
  if (jobs > 1) {
    parallel.emplace(dir, names, settings, stop, jobs);
    if (!parallel->Started()) parallel.reset();
  }
  if (parallel) {
    for (std::size_t i = 0; i < std::size_t(found); ++i) {
      TReading reading = parallel->Take(i);
      if (!reading.Abandoned) append(std::move(reading));
      parallel->Appended(i);
    }
  } else {
    // One reader for the whole folder: its inflater is reset between files
    // rather than built anew.
    TSaveReader reader;
    reader.SetStop(stop);
    for (std::size_t i = 0; i < std::size_t(found) && !Requested(stop); ++i) {
      TReading reading = ReadOne(reader, dir, names[i], settings, stop);
      if (!reading.Abandoned) append(std::move(reading));
    }
  }
  stopped_ = !listedAll || std::size_t(Count()) < names.size();
}

std::unique_ptr<platform::TBitmap> ReadSaveScreenshot(const platform::TNativeString& dir,
                                                      const platform::TNativeString& fileName) {
  TSaveReader reader;
  reader.SetExtent(TReadExtent::kUpToScreenshot);
  TVordaSave record(fileName);
  reader.ReadFile(dir + fileName, record);
  return std::move(record.Screenshot);
}
