#include "savedata/VordaSaves.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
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

bool Requested(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

// One file's reading, from its worker to its appending.
struct TReading {
  std::unique_ptr<TVordaSave> Save;
  bool Complete = false;
  bool Released = false;   // the Read callback took the screenshot
  bool Abandoned = false;  // stopped before its end: never appended
  std::size_t Entry = 0;   // the file's place among the folder's entries
};

// Reads one file into a new record and runs the Read callback on it.
TReading ReadOne(TSaveReader& reader, const platform::TFolder& folder, const platform::TNativeString& name,
                 std::size_t entry, const TLoadSettings& settings, const std::atomic<bool>* stop) {
  TReading reading;
  reading.Entry = entry;
  reading.Save = std::make_unique<TVordaSave>(name);
  // A file that cannot be read completely still gives its record, holding
  // whatever was read before the failure.
  // The file is opened through the folder, whatever the length of its path.
  platform::TReadOnlyFile file;
  reading.Complete = file.Open(folder, name) && reader.ReadFile(file, *reading.Save);
  // A reading that failed once a stop was asked for may have failed because
  // of it: its record could differ from the file's, so it is dropped.
  if (!reading.Complete && Requested(stop)) {
    reading.Abandoned = true;
    return reading;
  }
  if (settings.Read) {
    const bool hadScreenshot = reading.Save->Screenshot != nullptr;
    settings.Read(*reading.Save, reading.Complete, entry);
    reading.Released = hadScreenshot && !reading.Save->Screenshot;
  }
  return reading;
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
    if (Requested(stop)) return names;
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
class TParallelLoad {
 public:
  TParallelLoad(const platform::TFolder& folder, const std::vector<platform::TNativeString>& names,
                const TLoadSettings& settings, const std::atomic<bool>* stop, const TAppender& append)
      : folder_(folder), names_(names), settings_(settings), stop_(stop), append_(append), slots_(names.size()) {}

  // Reads every file on jobs threads, the calling one among them, and
  // appends them. After a stop, the files read to the end are appended in
  // their order. Rethrows what a thread threw (the callbacks', or a lack of
  // memory) once every thread has ended.
  void Run(unsigned jobs) {
    std::vector<std::thread> workers;
    try {
      for (unsigned i = 1; i < jobs; ++i) workers.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for still do the whole work.
    }
    Work();
    for (std::thread& worker : workers) worker.join();
    if (failure_) std::rethrow_exception(failure_);
    // What a stop left: the readings finished after one that was not.
    for (std::size_t i = earliest_; i < slots_.size(); ++i)
      if (slots_[i].Done && !slots_[i].Result.Abandoned) append_(std::move(slots_[i].Result));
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
    explicit TGate(TParallelLoad& load) : load_(load) {}
    void SetFile(std::size_t index) { index_ = index; }
    bool Admit(std::size_t size) override { return load_.Admit(index_, size); }

   private:
    TParallelLoad& load_;
    std::size_t index_ = 0;
  };

  bool Stopping() const { return quit_ || Requested(stop_); }

  bool Admit(std::size_t index, std::size_t size) {
    std::unique_lock lock(mutex_);
    while (!(index == earliest_ || inFlight_ + size <= TVordaSaves::kScreenshotsInFlight)) {
      if (Stopping()) return false;
      ++gateWaiting_;
      admitted_.wait_for(lock, kStopPoll);
      --gateWaiting_;
    }
    inFlight_ += size;
    slots_[index].Admitted += size;
    return true;
  }

  // Called with the lock held by the worker that finished a reading: unless
  // another worker is appending already, appends the earliest readings while
  // they are finished, a run of them at a time with the lock let go. Only
  // once a run is appended (and its screenshots kept or released) is its
  // memory freed and the earliest file moved on, so that the next earliest
  // file's screenshot never comes on top of one being appended.
  void AppendFinished(std::unique_lock<std::mutex>& lock) {
    if (appending_) return;
    appending_ = true;
    while (!quit_ && earliest_ < slots_.size() && slots_[earliest_].Done) {
      const std::size_t first = earliest_;
      std::size_t last = first;
      while (last < slots_.size() && slots_[last].Done) ++last;
      // The slots of the run are finished: no other thread touches them.
      lock.unlock();
      for (std::size_t i = first; i < last; ++i)
        if (!slots_[i].Result.Abandoned) append_(std::move(slots_[i].Result));
      lock.lock();
      for (std::size_t i = first; i < last; ++i) {
        inFlight_ -= slots_[i].Admitted;
        slots_[i].Admitted = 0;
      }
      earliest_ = last;
      if (gateWaiting_ > 0) admitted_.notify_all();
    }
    appending_ = false;
  }

  void Work() {
    // One thread opens file after file.
    const platform::TFileOpeningScope opening;
    TSaveReader reader;
    TGate gate(*this);
    reader.SetGate(&gate);
    reader.SetPixelSink(settings_.Pixels);
    reader.SetStop(stop_);
    try {
      for (;;) {
        std::size_t index = 0;
        {
          std::lock_guard lock(mutex_);
          if (next_ >= names_.size() || Stopping()) return;
          index = next_++;
        }
        gate.SetFile(index);
        TReading reading = ReadOne(reader, folder_, names_[index], index, settings_, stop_);
        std::unique_lock lock(mutex_);
        TSlot& slot = slots_[index];
        // A screenshot the callback let go no longer holds memory.
        if (slot.Admitted > 0 && (reading.Abandoned || !reading.Save->Screenshot)) {
          inFlight_ -= slot.Admitted;
          slot.Admitted = 0;
          if (gateWaiting_ > 0) admitted_.notify_all();
        }
        slot.Result = std::move(reading);
        slot.Done = true;
        AppendFinished(lock);
      }
    } catch (...) {
      {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
        quit_ = true;
        appending_ = false;
      }
      admitted_.notify_all();
    }
  }

  const platform::TFolder& folder_;
  const std::vector<platform::TNativeString>& names_;
  const TLoadSettings& settings_;
  const std::atomic<bool>* stop_;
  const TAppender& append_;

  std::mutex mutex_;
  std::condition_variable admitted_;  // memory freed or the earliest file moved: for Admit
  std::vector<TSlot> slots_;
  int gateWaiting_ = 0;       // workers waiting in Admit
  std::size_t next_ = 0;      // the next file to start
  std::size_t earliest_ = 0;  // the earliest file not yet appended
  std::uint64_t inFlight_ = 0;
  bool appending_ = false;  // a worker is appending
  bool quit_ = false;
  std::exception_ptr failure_;
};

}  // namespace

void TVordaSaves::LoadFromDirectory(const platform::TNativeString& dir, const TLoadSettings& settings) {
  items_.clear();
  stopped_ = false;
  folderFailure_.clear();
  const std::atomic<bool>* stop = settings.Stop;
  bool listedAll = false;
  // Entries are listed and opened through the folder held open for the load.
  const platform::TFolder folder(dir);
  const std::vector<platform::TNativeString> names = ListEntries(folder, stop, listedAll, folderFailure_);
  const auto found = std::int32_t(names.size());
  items_.reserve(std::size_t(found));
  if (settings.Listed) settings.Listed(names);
  if (settings.Progress) settings.Progress(0, found);

  std::uint64_t kept = 0;
  // Appends a reading, keeping its screenshot while the kept ones fit.
  const TAppender append = [&](TReading&& reading) {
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
      unsigned(std::min<std::size_t>(settings.Jobs ? settings.Jobs : platform::ProcessorCount(), names.size()));
  if (jobs > 1) {
    TParallelLoad(folder, names, settings, stop, append).Run(jobs);
  } else {
    // One reader for the whole folder: its inflater is reset between files
    // rather than built anew.
    const platform::TFileOpeningScope opening;
    TSaveReader reader;
    reader.SetPixelSink(settings.Pixels);
    reader.SetStop(stop);
    for (std::size_t i = 0; i < std::size_t(found) && !Requested(stop); ++i) {
      TReading reading = ReadOne(reader, folder, names[i], i, settings, stop);
      if (!reading.Abandoned) append(std::move(reading));
    }
  }
  stopped_ = !listedAll || std::size_t(Count()) < names.size();
}

std::unique_ptr<platform::TBitmap> ReadSaveScreenshot(const platform::TNativeString& dir,
                                                      const platform::TNativeString& fileName,
                                                      const std::atomic<bool>* stop) {
  TSaveReader reader;
  reader.SetExtent(TReadExtent::kUpToScreenshot);
  reader.SetStop(stop);
  TVordaSave record(fileName);
  const platform::TFolder folder(dir);
  platform::TReadOnlyFile file;
  if (file.Open(folder, fileName)) reader.ReadFile(file, record);
  // A stopped reading may have cut the pixels short.
  if (Requested(stop)) return nullptr;
  return std::move(record.Screenshot);
}
