// The records of a folder's save games and their loading.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/native.h"
#include "savedata/VordaSave.h"

class TPixelSink;

// How a folder is loaded. The defaults read with one worker thread per
// processor and keep every record's screenshot.
struct TLoadSettings {
  // Keep every screenshot, however much memory they take together.
  static constexpr std::uint64_t kKeepEveryScreenshot = std::numeric_limits<std::uint64_t>::max();

  // Worker threads that read files; 0 for one per processor available to the
  // process. Never more than one per file. 1 reads every file one after the
  // other: on the calling thread, without starting any thread, unless Stop
  // is set, when one worker reads them so that a stop never waits on a read.
  // The records, their order and their contents are the same for every
  // number. When memory runs short, workers leave until one reads the rest.
  unsigned Jobs = 0;

  // Called with the number of records appended so far and the number of
  // entries found: once with 0 when the folder has been listed, then after
  // each record is appended (Count() is then done). Runs on the calling
  // thread or on a worker, but never two calls at once, in order, and all
  // before LoadFromDirectory returns; keep it short, as it holds up the
  // appending.
  std::function<void(std::int32_t done, std::int32_t found)> Progress;

  // Called once with the names of the entries found, in their order (entry
  // i is names[i]), on the calling thread, right before Progress(0, found)
  // and before any file is read. The names live until LoadFromDirectory
  // returns. Work that needs only the names (their order, say) can start
  // here, beside the reading.
  std::function<void(std::span<const platform::TNativeString> names)> Listed;

  // When set and it becomes true (from any thread), the load stops soon: no
  // further file is started, readings under way end early, and the
  // collection keeps the records of the files read to the end, in their
  // order. Stopped() then says so. This holds even while a worker waits in
  // the system for a file that never answers (a dead network share): the
  // worker is left behind, to end whenever the system lets it, and touches
  // nothing of the caller's after LoadFromDirectory has returned.
  const std::atomic<bool>* Stop = nullptr;

  // Called for each record as soon as its file has been read, before it is
  // appended: on the worker thread that read it, so calls for different
  // records may run at the same time and in any order. It may look at the
  // record and take or release its Screenshot (for instance to note its size
  // and checksum and let the pixels go); what it leaves stays in the record.
  // complete is what Complete() will say of the record; entry is its file's
  // place among the entries found (0 to found - 1, as Progress gave found),
  // which EntryOf() gives for the record once appended, so that work done
  // here can be kept in an array of found slots without locking.
  std::function<void(TVordaSave& record, bool complete, std::size_t entry)> Read;

  // Screenshot memory the collection keeps, in bytes. Records are appended
  // in order; a screenshot that would take the kept screenshots beyond this
  // is released as its record is appended, and ScreenshotReleased() tells
  // which, so that ReadSaveScreenshot can read it again when it is wanted.
  // 0 keeps none; kKeepEveryScreenshot keeps all. Whatever this is, the
  // screenshots being read and not yet appended take a bounded amount of
  // memory (kScreenshotsInFlight, or one screenshot when it is larger),
  // whatever the number of workers.
  std::uint64_t KeptScreenshotMemory = kKeepEveryScreenshot;

  // When set, every screenshot goes to this sink as it is read (on the
  // worker that reads it; see TPixelSink) and no record gets one, nor counts
  // as released; its memory is admitted as kScreenshotsInFlight bounds it
  // and counts no more once the reading has ended. The sink must take calls
  // from every worker at once, and outlive the load: a worker the system
  // keeps waiting in a read when a stop ends the load may go on with the
  // file, and with the sink, whenever the system lets it.
  TPixelSink* Pixels = nullptr;
};

// The records of one folder, in load order. Records keep their address for
// as long as the collection holds them, so views may point at them.
class TVordaSaves {
 public:
  // Screenshot memory the files being read may take together beyond the one
  // screenshot of the earliest file not yet appended, which may always be
  // read, so that a load never waits on itself.
  static constexpr std::uint64_t kScreenshotsInFlight = std::uint64_t(96) << 20;

  std::int32_t Count() const { return std::int32_t(items_.size()); }
  TVordaSave& Items(std::int32_t index) { return *items_.at(std::size_t(index)).Save; }
  const TVordaSave& Items(std::int32_t index) const { return *items_.at(std::size_t(index)).Save; }

  // Whether the record at index was read completely: false when its reading
  // failed somewhere and the record holds only the fields read before.
  bool Complete(std::int32_t index) const { return items_.at(std::size_t(index)).Complete; }

  // Whether the save at index had a screenshot that the load did not keep,
  // because of TLoadSettings::KeptScreenshotMemory or because the Read
  // callback took it. ReadSaveScreenshot reads it again from the file.
  bool ScreenshotReleased(std::int32_t index) const { return items_.at(std::size_t(index)).Released; }

  // The place of the record at index among the entries its load found, as
  // the Read callback was given it.
  std::size_t EntryOf(std::int32_t index) const { return items_.at(std::size_t(index)).Entry; }

  // Whether the last load was stopped through TLoadSettings::Stop before it
  // had read every file; the collection then lacks the records of the files
  // not read to the end.
  bool Stopped() const { return stopped_; }

  // Why the last load could not list its folder (it does not exist, may not
  // be read, or failed while it was listed), in the system's words; empty
  // when it could. The records of the entries listed before a failure stay.
  const std::string& FolderFailure() const { return folderFailure_; }

  // Replaces the records with those of dir, which must end with a path
  // delimiter. Every entry matching "*.save" gives a record, whether or not it
  // could be read, in the order the folder lists them. A file's failure is
  // not reported, and memory that runs short while a file is read is such a
  // failure; the outcome is the new contents, and FolderFailure() tells
  // whether the folder itself could be listed. Throws std::bad_alloc only
  // when there is no memory even for a bare record, and rethrows what the
  // callbacks threw.
  void LoadFromDirectory(const platform::TNativeString& dir) { LoadFromDirectory(dir, TLoadSettings{}); }
  void LoadFromDirectory(const platform::TNativeString& dir, const TLoadSettings& settings);

 private:
  struct TEntry {
    std::unique_ptr<TVordaSave> Save;
    bool Complete = false;
    bool Released = false;
    std::size_t Entry = 0;
  };
  std::vector<TEntry> items_;
  bool stopped_ = false;
  std::string folderFailure_;
};

// Reads the screenshot of the save fileName in dir (ending with a path
// delimiter) again, as a load reads it now: the file's current screenshot, or
// null when it has none or it cannot be read. Safe to call from any thread,
// also while loads run. When stop is set and becomes true, the reading ends
// soon and gives null.
std::unique_ptr<platform::TBitmap> ReadSaveScreenshot(const platform::TNativeString& dir,
                                                      const platform::TNativeString& fileName,
                                                      const std::atomic<bool>* stop = nullptr);
