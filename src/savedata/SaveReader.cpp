#include "savedata/SaveReader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "savedata/BlockBuffer.h"
#include "savedata/InflateReader.h"
#include "savedata/LittleEndian.h"

namespace savedata {

namespace {

// The fixed file header and the offsets of the fields the viewer uses.
constexpr std::size_t kFileHeaderSize = 28;
constexpr std::size_t kDataOffsetAt = 16;

// The screenshot block's head, and the progress values.
constexpr std::size_t kScreenshotHeadSize = 55;
constexpr std::size_t kWidthAt = 11;
constexpr std::size_t kHeightAt = 15;
constexpr std::size_t kPixelDataSizeAt = 43;
constexpr std::size_t kProgressValuesSize = 12;

// Reads the screenshot block into the record. Gives false on a failure.
bool ReadScreenshot(InflateReader& body, BlockBuffer& block, TVordaSave& record) {
  std::uint8_t sizeBytes[4];
  if (!body.ReadExact(sizeBytes, sizeof sizeBytes)) return false;
  if (!block.CopyFrom(body, ReadU32(sizeBytes), kMaxBlockSize)) return false;
  if (block.Size() < kScreenshotHeadSize) return false;

  const std::uint8_t* head = block.Data();
  const std::int32_t width = ReadI32(head + kWidthAt);
  const std::int32_t height = ReadI32(head + kHeightAt);
  const std::uint32_t pixelDataSize = ReadU32(head + kPixelDataSizeAt);

  // A positive stored height means top row first, which a DIB states with a
  // negative height. Negated in 64 bits: INT32_MIN has no 32-bit negation.
  record.Screenshot = platform::TBitmap::Create(width, -std::int64_t(height));
  if (!record.Screenshot) return true;  // no screenshot, but no failure either

  // Never more than the bitmap holds; a larger stated size is clipped.
  const std::size_t present = block.Size() - kScreenshotHeadSize;
  const std::size_t copied = std::min({present, std::size_t(pixelDataSize), record.Screenshot->Size()});
  std::memcpy(record.Screenshot->Pixels(), head + kScreenshotHeadSize, copied);
  return present >= pixelDataSize;
}

bool ReadProgress(InflateReader& body, BlockBuffer& block, TVordaSave& record) {
  std::uint8_t sizeBytes[4];
  if (!body.ReadExact(sizeBytes, sizeof sizeBytes)) return false;
  if (!block.CopyFrom(body, ReadU32(sizeBytes), kMaxBlockSize)) return false;
  if (block.Size() < kProgressValuesSize) return false;
  record.PlayTime = ReadU64(block.Data());
  record.Chapter = ReadU32(block.Data() + 8);
  return true;
}

bool ReadFields(InflateReader& body, BlockBuffer& block, TVordaSave& record) {
  if (!body.Ok()) return false;

  std::uint8_t lead[6];
  if (!body.ReadExact(lead, sizeof lead)) return false;
  // The length counts bytes; an odd last byte is left to the next field.
  const std::size_t nameUnits = ReadU16(lead + 4) / 2;
  if (nameUnits > 0) {
    std::vector<std::uint8_t> bytes(nameUnits * 2);
    if (!body.ReadExact(bytes.data(), bytes.size())) return false;
    std::u16string name(nameUnits, u'\0');
    for (std::size_t i = 0; i < nameUnits; ++i) name[i] = char16_t(ReadU16(&bytes[i * 2]));
    record.Name = std::move(name);
  }

  std::uint8_t stamp[26];
  if (!body.ReadExact(stamp, sizeof stamp)) return false;
  record.DateTime = {ReadU32(stamp + 16), ReadU32(stamp + 20)};
  const std::size_t worldLength = ReadU16(stamp + 24);
  if (worldLength > 0) {
    std::string world(worldLength, '\0');
    if (!body.ReadExact(world.data(), world.size())) return false;
    record.World = std::move(world);
  }

  return ReadScreenshot(body, block, record) && ReadProgress(body, block, record);
}

class MemorySource final : public platform::ByteSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::int64_t Read(void* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, size_ - offset_);
    if (n) std::memcpy(buffer, data_ + offset_, n);
    offset_ += n;
    return std::int64_t(n);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

}  // namespace

bool ReadSaveBody(platform::ByteSource& source, TVordaSave& record) {
  // Declared in this order so that they are released block buffer first,
  // then the inflater; the caller closes the source after that.
  InflateReader body(source);
  BlockBuffer block;
  return ReadFields(body, block, record);
}

bool ReadSaveFile(const platform::NativeString& path, TVordaSave& record) {
  platform::ReadOnlyFile file;
  if (!file.Open(path)) return false;
  std::uint8_t header[kFileHeaderSize];
  std::size_t got = 0;
  while (got < sizeof header) {
    const std::int64_t n = file.Read(header + got, sizeof header - got);
    if (n <= 0) return false;
    got += std::size_t(n);
  }
  if (!file.Seek(ReadU32(header + kDataOffsetAt))) return false;
  return ReadSaveBody(file, record);
}

bool ReadSaveBytes(const std::uint8_t* data, std::size_t size, TVordaSave& record) {
  if (size < kFileHeaderSize) return false;
  const std::uint32_t offset = ReadU32(data + kDataOffsetAt);
  MemorySource body(data + std::min<std::size_t>(offset, size), size - std::min<std::size_t>(offset, size));
  return ReadSaveBody(body, record);
}

}  // namespace savedata
