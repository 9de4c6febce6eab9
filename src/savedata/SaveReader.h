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

  // Reads the file at path into record, field by field; a failure ends the
  // reading and leaves the fields read so far. Gives whether the file was
  // read completely. The file is closed and the inflater stopped on return.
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

 private:
  bool ReadHeaderAndBody(platform::TSeekableSource& source, TVordaSave& record);

  TInflateReader inflater_;
  TScreenshotGate* gate_ = nullptr;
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

// One-off readings through a TSaveReader of their own, for the tests and the
// fuzz target.
//
// Reads the file at path into record, as TSaveReader::ReadFile.
bool ReadSaveFile(const platform::TNativeString& path, TVordaSave& record);

// The same reading of a whole save file held in memory.
bool ReadSaveBytes(const std::uint8_t* data, std::size_t size, TVordaSave& record);
