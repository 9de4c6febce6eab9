// Reading one save file into a record.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/files.h"
#include "savedata/InflateReader.h"
#include "savedata/VordaSaves.h"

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
  // read completely. The file is closed and the inflater stopped on return.
  bool ReadFile(const platform::TNativeString& path, TVordaSave& record);
  // The same for a file just opened, read from its start; closed on return.
  bool ReadFile(platform::TReadOnlyFile& file, TVordaSave& record);

  // The same reading from a source already positioned at the compressed body.
  bool ReadBody(platform::TByteSource& body, TVordaSave& record);

 private:
  TInflateReader inflater_;
  TScreenshotGate* gate_ = nullptr;
  TPixelSink* sink_ = nullptr;
  const std::atomic<bool>* stop_ = nullptr;
  TReadExtent extent_ = TReadExtent::kWholeRecord;
};

// One-off readings through a TSaveReader of their own, for the tests and the
// fuzz target.
//
// Reads the file at path into record, as TSaveReader::ReadFile.
bool ReadSaveFile(const platform::TNativeString& path, TVordaSave& record);

// The same reading of a whole save file held in memory.
bool ReadSaveBytes(const std::uint8_t* data, std::size_t size, TVordaSave& record);
