#include "savedata/SaveReader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "savedata/LittleEndian.h"

namespace {

std::atomic<TAllocationCheck> allocationCheck{nullptr};

// The fixed file header and the offsets of the fields the viewer uses.
constexpr std::size_t kFileHeaderSize = 28;
constexpr std::size_t kDataOffsetAt = 16;

// The body's lead before the save name, and the run between the name and
// the world name, with the offsets of their fields.
constexpr std::size_t kLeadSize = 6;
constexpr std::size_t kNameLengthAt = 4;
constexpr std::size_t kStampRunSize = 26;
constexpr std::size_t kDateTimeLowAt = 16;
constexpr std::size_t kDateTimeHighAt = 20;
constexpr std::size_t kWorldLengthAt = 24;

// The screenshot block's head, and the progress values.
constexpr std::size_t kScreenshotHeadSize = 55;
constexpr std::size_t kWidthAt = 11;
constexpr std::size_t kHeightAt = 15;
constexpr std::size_t kPixelDataSizeAt = 43;
constexpr std::size_t kProgressValuesSize = 12;
constexpr std::size_t kPlayTimeAt = 0;
constexpr std::size_t kChapterAt = 8;

// The length of a block, which must be above 0 and within the limit.
bool ReadBlockSize(TInflateReader& body, std::uint32_t& size) {
  std::uint8_t bytes[4];
  if (!body.ReadExact(bytes, sizeof bytes)) return false;
  size = ReadU32(bytes);
  return size > 0 && size <= kMaxBlockSize;
}

// Whether a bitmap of width x |height| pixels of 4 bytes may be made: it
// fits in one block, since no block can carry more pixels and a larger
// bitmap would be mostly the zeros of a claim. Sizes a bitmap cannot have at
// all are left to its own refusal.
bool BitmapSizeFits(std::int32_t width, std::int32_t height) {
  return platform::TBitmap::PixelBytes(width, height) <= kMaxBlockSize;
}

// The pixel memory a bitmap of this size takes, 0 for one that cannot be.
std::size_t BitmapBytes(std::int32_t width, std::int32_t height) {
  return std::size_t(platform::TBitmap::PixelBytes(width, height));
}

// Pulls input from a source until stop becomes true, then reads as an error.
class TStoppableSource final : public platform::TByteSource {
 public:
  TStoppableSource(platform::TByteSource& source, const std::atomic<bool>& stop) : source_(source), stop_(stop) {}
  std::int64_t Read(void* buffer, std::size_t size) override {
    if (stop_.load(std::memory_order_relaxed)) return -1;
    return source_.Read(buffer, size);
  }

 private:
  platform::TByteSource& source_;
  const std::atomic<bool>& stop_;
};

// Reads exactly size bytes, or gives false.
bool ReadWhole(platform::TByteSource& source, std::uint8_t* buffer, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const std::int64_t n = source.Read(buffer + got, size - got);
    if (n <= 0) return false;
    got += std::size_t(n);
  }
  return true;
}

// What a screenshot's reading needs beside the inflater: the gate that
// admits its memory and the sink that takes its pixels, if any, and the
// memory the sink lent, which goes back as this ends, after the stream.
struct TScreenshotReading {
  TScreenshotReading(TScreenshotGate* gate, TPixelSink* sink) : Gate(gate), Sink(sink) {}
  ~TScreenshotReading() {
    if (Lent) Sink->Return(Lent);
  }
  TScreenshotReading(const TScreenshotReading&) = delete;
  TScreenshotReading& operator=(const TScreenshotReading&) = delete;

  TScreenshotGate* Gate;
  TPixelSink* Sink;
  std::uint8_t* Lent = nullptr;
};

// A save states its screenshot's rows and their order in one height:
// positive when the top row comes first, negative when the bottom row does.
// The rows in 64 bits: INT32_MIN has no 32-bit negation.
std::int64_t StoredRows(std::int32_t height) { return height < 0 ? -std::int64_t(height) : height; }
platform::TBitmap::TRowOrder StoredRowOrder(std::int32_t height) {
  return height > 0 ? platform::TBitmap::TRowOrder::TopDown : platform::TBitmap::TRowOrder::BottomUp;
}

// Whether a bitmap of this size can be made at all, as TBitmap::Create
// judges it: a sink's screenshot is one exactly when a bitmap would be.
bool BitmapCanBe(std::int32_t width, std::int32_t height) {
  return width > 0 && width <= platform::TBitmap::kMaxWidth && height != 0 &&
         BitmapBytes(width, height) <= platform::TBitmap::kMaxSize;
}

// Reads the screenshot block into the record. Gives false on a failure.
//
// A block is taken as a whole: its fields count only once all of its bytes
// have arrived, so a block cut short leaves no screenshot at all. The pixels
// are inflated straight into the bitmap, which is kept aside until then; the
// bytes the bitmap does not take are inflated and dropped. The gate, when
// set, admits the bitmap's memory before it is made. With a sink, the pixels
// go into the memory it lends instead, and it is told what a record would
// have kept. whole tells whether every pixel of the bitmap came from the
// block: a stated pixel count below the picture's leaves the rest at 0,
// which a reading still takes as complete.
bool ReadScreenshot(TInflateReader& body, TVordaSave& record, TScreenshotReading& screenshot, bool& whole) {
  std::uint32_t blockSize = 0;
  if (!ReadBlockSize(body, blockSize) || blockSize < kScreenshotHeadSize) return false;
  std::uint8_t head[kScreenshotHeadSize];
  if (!body.ReadExact(head, sizeof head)) return false;
  const std::int32_t width = ReadI32(head + kWidthAt);
  const std::int32_t height = ReadI32(head + kHeightAt);
  const std::uint32_t pixelDataSize = ReadU32(head + kPixelDataSizeAt);
  const std::size_t present = blockSize - kScreenshotHeadSize;

  // The bitmap comes zero-filled, so pixels the block lacks stay 0.
  std::unique_ptr<platform::TBitmap> bitmap;
  std::uint8_t* pixels = nullptr;
  std::size_t size = 0;
  if (BitmapSizeFits(width, height)) {
    const std::size_t bytes = BitmapBytes(width, height);
    if (bytes > 0 && screenshot.Gate && !screenshot.Gate->Admit(bytes)) return false;
    if (bytes > 0) CheckAllocation(TAllocation::kScreenshot, record.FileName);
    if (!screenshot.Sink) {
      bitmap = platform::TBitmap::Create(width, StoredRows(height), StoredRowOrder(height));
      if (bitmap) {
        pixels = bitmap->Pixels();
        size = bitmap->Size();
      }
    } else if (BitmapCanBe(width, height)) {
      screenshot.Lent = screenshot.Sink->Lend(width, height, bytes);
      if (screenshot.Lent) {
        pixels = screenshot.Lent;
        size = bytes;
      }
    }
    // Every size that fits a block and is no wider than a bitmap may be is
    // one a bitmap can have: a null one then only lacked the memory.
    if (!pixels && bytes > 0 && width <= platform::TBitmap::kMaxWidth) throw std::bad_alloc();
  }
  std::size_t direct = 0;
  if (pixels) {
    // Never more than the bitmap holds; a larger stated size is clipped.
    direct = std::min({present, std::size_t(pixelDataSize), size});
    if (!body.ReadKept(pixels, direct, screenshot.Sink)) return false;
  }
  if (!body.Skip(present - direct)) return false;
  if (!pixels) return true;  // no screenshot, but no failure either
  whole = direct == size;
  if (bitmap)
    record.Screenshot = std::move(bitmap);
  else
    screenshot.Sink->Kept(direct);
  return present >= pixelDataSize;
}

bool ReadProgress(TInflateReader& body, TVordaSave& record) {
  std::uint32_t blockSize = 0;
  if (!ReadBlockSize(body, blockSize) || blockSize < kProgressValuesSize) return false;
  std::uint8_t values[kProgressValuesSize];
  if (!body.ReadExact(values, sizeof values) || !body.Skip(blockSize - kProgressValuesSize)) return false;
  record.PlayTime = ReadU64(values + kPlayTimeAt);
  record.Chapter = ReadU32(values + kChapterAt);
  return true;
}

bool ReadFields(TInflateReader& body, TVordaSave& record, TScreenshotReading& screenshot, TReadExtent extent,
                bool& screenshotWhole) {
  std::uint8_t lead[kLeadSize];
  if (!body.ReadExact(lead, sizeof lead)) return false;
  // The length counts bytes; an odd last byte is left to the next field.
  const std::size_t nameUnits = ReadU16(lead + kNameLengthAt) / 2;
  if (nameUnits > 0) {
    CheckAllocation(TAllocation::kName, record.FileName);
    std::vector<std::uint8_t> bytes(nameUnits * 2);
    if (!body.ReadExact(bytes.data(), bytes.size())) return false;
    std::u16string name(nameUnits, u'\0');
    for (std::size_t i = 0; i < nameUnits; ++i) name[i] = char16_t(ReadU16(&bytes[i * 2]));
    record.Name = std::move(name);
  }

  std::uint8_t stamp[kStampRunSize];
  if (!body.ReadExact(stamp, sizeof stamp)) return false;
  record.DateTime = {ReadU32(stamp + kDateTimeLowAt), ReadU32(stamp + kDateTimeHighAt)};
  const std::size_t worldLength = ReadU16(stamp + kWorldLengthAt);
  if (worldLength > 0) {
    CheckAllocation(TAllocation::kWorld, record.FileName);
    std::string world(worldLength, '\0');
    if (!body.ReadExact(world.data(), world.size())) return false;
    record.World = std::move(world);
  }

  if (!ReadScreenshot(body, record, screenshot, screenshotWhole)) return false;
  return extent == TReadExtent::kUpToScreenshot || ReadProgress(body, record);
}

}  // namespace

void SetAllocationCheck(TAllocationCheck check) { allocationCheck.store(check); }

void CheckAllocation(TAllocation what, const platform::TNativeString& fileName) {
  if (const TAllocationCheck check = allocationCheck.load(std::memory_order_relaxed)) check(what, fileName);
}

bool TSaveReader::ReadBody(platform::TByteSource& body, TVordaSave& record) {
  outOfMemory_ = false;
  std::optional<TStoppableSource> stoppable;
  if (stop_) stoppable.emplace(body, *stop_);
  platform::TByteSource& source = stoppable ? static_cast<platform::TByteSource&>(*stoppable) : body;
  screenshotWhole_ = false;
  bool complete = false;
  // The sink's memory goes back as this ends, after the stream is finished.
  TScreenshotReading screenshot(gate_, sink_);
  try {
    // An inflater that cannot be set up lacked the memory for it.
    if (!inflater_.Start(source))
      outOfMemory_ = true;
    else
      complete = ReadFields(inflater_, record, screenshot, extent_, screenshotWhole_);
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
  }
  inflater_.Finish();
  return complete;
}

bool TSaveReader::ReadFile(const platform::TNativeString& path, TVordaSave& record) {
  outOfMemory_ = false;
  platform::TReadOnlyFile file;
  if (!file.Open(path)) return false;
  return ReadFile(file, record);
}

bool TSaveReader::ReadFile(platform::TReadOnlyFile& file, TVordaSave& record) {
  // Closed on every return, after the inflater has stopped.
  struct TCloser {
    platform::TReadOnlyFile& File;
    ~TCloser() { File.Close(); }
  } closer{file};
  return ReadHeaderAndBody(file, record);
}

bool TSaveReader::ReadSource(platform::TSeekableSource& source, TVordaSave& record) {
  return source.Seek(0) && ReadHeaderAndBody(source, record);
}

bool TSaveReader::ReadHeaderAndBody(platform::TSeekableSource& source, TVordaSave& record) {
  outOfMemory_ = false;
  std::uint8_t header[kFileHeaderSize];
  if (!ReadWhole(source, header, sizeof header)) return false;
  if (!source.Seek(ReadU32(header + kDataOffsetAt))) return false;
  return ReadBody(source, record);
}

bool BeginsLikeSave(platform::TSeekableSource& source) {
  std::uint8_t header[kFileHeaderSize];
  std::uint8_t zlibHeader[2];
  if (!ReadWhole(source, header, sizeof header) || !source.Seek(ReadU32(header + kDataOffsetAt)) ||
      !ReadWhole(source, zlibHeader, sizeof zlibHeader)) {
    return false;
  }
  // Deflate with a window of at most 32 KiB, no preset dictionary, and the
  // check bits that make the two bytes a multiple of 31.
  const unsigned method = zlibHeader[0] & 0x0Fu;
  const unsigned window = zlibHeader[0] >> 4;
  const bool dictionary = (zlibHeader[1] & 0x20u) != 0;
  return method == 8 && window <= 7 && !dictionary && ((unsigned(zlibHeader[0]) << 8) | zlibHeader[1]) % 31 == 0;
}

std::int64_t StoredHeight(const platform::TBitmap& bitmap) {
  return bitmap.TopDown() ? std::int64_t(bitmap.Height()) : -std::int64_t(bitmap.Height());
}

bool ReadSaveFile(const platform::TNativeString& path, TVordaSave& record) {
  TSaveReader reader;
  return reader.ReadFile(path, record);
}

bool ReadSaveBytes(const std::uint8_t* data, std::size_t size, TVordaSave& record) {
  if (size < kFileHeaderSize) return false;
  const std::uint32_t offset = ReadU32(data + kDataOffsetAt);
  platform::TMemorySource body(data + std::min<std::size_t>(offset, size), size - std::min<std::size_t>(offset, size));
  TSaveReader reader;
  return reader.ReadBody(body, record);
}
