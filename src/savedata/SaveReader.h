// Reading one save file into a record.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/files.h"
#include "savedata/InflateReader.h"
#include "savedata/VordaSave.h"

// Largest block (screenshot or progress values) that is ever read. An 8K
// screenshot takes 7680 * 4320 * 4 bytes, about 127 MiB; a longer stated
// length can only come from a damaged or hostile file, and is refused before
// anything is inflated, so that a small file cannot claim gigabytes of
// memory or of inflating.
inline constexpr std::uint32_t kMaxBlockSize = 256u << 20;

// Admits the memory of each screenshot before it is made, so that readings
// on several threads can share a bound. Admit may wait; it gives false when
// the reading is to stop instead, which ends the reading as a failure.
class TScreenshotGate {
 public:
  virtual bool Admit(std::size_t size) = 0;

 protected:
  ~TScreenshotGate() = default;
};

// Takes the screenshots of readings in place of bitmaps of the records' own,
// for readings that need only what the pixels sum up to: the memory it lends
// can serve file after file, and each run of pixels is shown to it (through
// Inflated) right after it has been inflated. A record read with a sink
// never gets a Screenshot. Called on the thread that reads.
class TPixelSink : public TInflateReader::TPieceWatcher {
 public:
  // Memory for the size bytes of pixels of a screenshot width pixels wide
  // and height high as the file states it (positive for top row first),
  // lent until Return; null when there is none, which reads as a screenshot
  // whose bitmap could not be made.
  virtual std::uint8_t* Lend(std::int32_t width, std::int32_t height, std::size_t size) = 0;
  // The screenshot was read as a record keeps it: its first filled bytes
  // were shown through Inflated, the rest of its size are zeros. Not called
  // when the record would have no screenshot.
  virtual void Kept(std::size_t filled) = 0;
  // The memory Lend gave is no longer used: the file's stream is finished.
  virtual void Return(std::uint8_t* memory) = 0;

 protected:
  ~TPixelSink() = default;
};

// What a reading allocates, for SetAllocationCheck.
enum class TAllocation {
  kRecord,      // the record of a folder's file itself
  kName,        // the save name
  kWorld,       // the world name
  kScreenshot,  // the screenshot's pixels
};

// A stand-in for memory that runs out, for tests: called on the reading
// thread before each of these allocations of a reading, with the file's
// name; it may throw std::bad_alloc to make that allocation fail.
using TAllocationCheck = void (*)(TAllocation what, const platform::TNativeString& fileName);
// Sets the check for every reading from now on; null (the default) for none.
void SetAllocationCheck(TAllocationCheck check);
// Runs the check set, if any.
void CheckAllocation(TAllocation what, const platform::TNativeString& fileName);

// How far a reading goes.
enum class TReadExtent {
  kWholeRecord,     // every field
  kUpToScreenshot,  // stops after the screenshot block
};

// Reads save files one after the other. It keeps one inflater for all of
// them, so that a folder's files are read without building a new one each.
class TSaveReader {
 public:
  TSaveReader() = default;

  // Screenshots are made only once gate admits them; null admits every one.
  void SetGate(TScreenshotGate* gate) { gate_ = gate; }

  // When stop becomes true, the reading under way fails at its next input
  // piece, so that a stopped load need not wait for a large file.
  void SetStop(const std::atomic<bool>* stop) { stop_ = stop; }

  void SetExtent(TReadExtent extent) { extent_ = extent; }

  // Screenshots go to sink instead of the records; null makes bitmaps.
  void SetPixelSink(TPixelSink* sink) { sink_ = sink; }

  // Reads the file at path into record, field by field; a failure ends the
  // reading and leaves the fields read so far. Gives whether the file was
  // read completely. Memory that cannot be had for a field is a failure like
  // a read error, which OutOfMemory() then tells. The file is closed and the
  // inflater stopped on return.
  bool ReadFile(const platform::TNativeString& path, TVordaSave& record);
  // The same for a file just opened, read from its start; closed on return.
  bool ReadFile(platform::TReadOnlyFile& file, TVordaSave& record);
  // The same for a whole save file from any source that can be positioned,
  // read from its start; the source stays open.
  bool ReadSource(platform::TSeekableSource& source, TVordaSave& record);

  // The same reading from a source already positioned at the compressed body.
  bool ReadBody(platform::TByteSource& body, TVordaSave& record);

  // Whether the last reading made a screenshot whose every pixel came from
  // the file. A block that states fewer pixel bytes than its picture holds
  // still makes a complete reading and a screenshot, its missing pixels 0;
  // only this tells such a screenshot from a whole one.
  bool ScreenshotWhole() const { return screenshotWhole_; }

  // Whether the last reading failed because memory ran short.
  bool OutOfMemory() const { return outOfMemory_; }

 private:
  bool ReadHeaderAndBody(platform::TSeekableSource& source, TVordaSave& record);

  bool outOfMemory_ = false;
  TInflateReader inflater_;
  TScreenshotGate* gate_ = nullptr;
  TPixelSink* sink_ = nullptr;
  const std::atomic<bool>* stop_ = nullptr;
  TReadExtent extent_ = TReadExtent::kWholeRecord;
  bool screenshotWhole_ = false;
};

// Whether source begins as a save file does: a whole file header, and at the
// body's offset that the header gives, the two bytes that begin a zlib stream
// without a preset dictionary. Reads those 30 bytes and no more, so that a
// file of another kind that shares the extension costs only its first bytes
// to refuse. The source is left wherever the check stopped.
bool BeginsLikeSave(platform::TSeekableSource& source);

// The height a save stated for a screenshot read into bitmap: its rows,
// positive when the top row comes first, negative when the bottom row does.
std::int64_t StoredHeight(const platform::TBitmap& bitmap);

// One-off readings through a TSaveReader of their own, for the tests and the
// fuzz target.
//
// Reads the file at path into record, as TSaveReader::ReadFile.
bool ReadSaveFile(const platform::TNativeString& path, TVordaSave& record);

// The same reading of a whole save file held in memory.
bool ReadSaveBytes(const std::uint8_t* data, std::size_t size, TVordaSave& record);
