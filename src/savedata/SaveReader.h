// Reading one save file into a record.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "savedata/InflateReader.h"
#include "savedata/VordaSaves.h"

namespace savedata {

// Largest block (screenshot or progress values) that is ever read. An 8K
// screenshot takes 7680 * 4320 * 4 bytes, about 127 MiB; a longer stated
// length can only come from a damaged or hostile file, and is refused before
// anything is inflated, so that a small file cannot claim gigabytes of
// memory or of inflating.
inline constexpr std::uint32_t kMaxBlockSize = 256u << 20;

// Most screenshot memory the records of one folder may hold together. A
// single hostile file can make its screenshot claim up to 256 MiB of real
// pixels from a few hundred kilobytes, so without a bound a folder of such
// files would take all the machine's memory. 2 GiB holds some 6,000
// screenshots of 384 x 216 or 250 of 1920 x 1080; once it is spent, later
// saves get no screenshot, as when a bitmap cannot be had.
inline constexpr std::uint64_t kMaxScreenshotMemory = std::uint64_t(2) << 30;

// Reads save files one after the other. It keeps one inflater for all of
// them, so that a folder's files are read without building a new one each.
class SaveReader {
 public:
  // budget: the screenshot memory the records read by this reader may take
  // together.
  explicit SaveReader(std::uint64_t screenshotBudget = kMaxScreenshotMemory) : screenshotBudget_(screenshotBudget) {}

  // Reads the file at path into record, field by field; a failure ends the
  // reading and leaves the fields read so far. Gives whether the file was
  // read completely. The file is closed and the inflater stopped on return.
  bool ReadFile(const platform::NativeString& path, TVordaSave& record);

  // The same reading from a source already positioned at the compressed body.
  bool ReadBody(platform::ByteSource& body, TVordaSave& record);

 private:
  InflateReader inflater_;
  std::uint64_t screenshotBudget_;
};

// One-off readings through a SaveReader of their own.
//
// Reads the file at path into record, as SaveReader::ReadFile.
bool ReadSaveFile(const platform::NativeString& path, TVordaSave& record);

// The same reading from a source already positioned at the compressed body
// (for sources that are not files, such as the fuzzer's memory buffer).
bool ReadSaveBody(platform::ByteSource& body, TVordaSave& record);

// The same reading of a whole save file held in memory.
bool ReadSaveBytes(const std::uint8_t* data, std::size_t size, TVordaSave& record);

}  // namespace savedata
