// Reading single save files: every point at which a damaged file can fail,
// and what the record holds afterwards.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "../support/NativeNames.h"
#include "../support/TempDir.h"
#include "SaveWriter.h"
#include "savedata/SaveReader.h"

using savewriter::Bytes;
using savewriter::SaveContent;
using savewriter::ScreenshotContent;

namespace {

struct ExpectedScreenshot {
  std::int32_t Width;
  std::int32_t Height;  // rows, without sign
  bool TopDown;
  Bytes Pixels;  // the bitmap's whole memory
};

struct Expected {
  std::u16string Name;
  std::uint64_t DateTime = 0;
  std::string World;
  std::optional<ExpectedScreenshot> Screenshot;
  std::uint64_t PlayTime = 0;
  std::uint32_t Chapter = 0;
  bool Complete = false;
};

constexpr std::uint64_t kStamp = 134179745660000000ull;

ScreenshotContent SmallScreenshot(std::int32_t width = 3, std::int32_t height = 2) {
  ScreenshotContent screenshot;
  screenshot.Width = width;
  screenshot.Height = height;
  screenshot.Pixels = savewriter::GradientPixels(width, height, 5);
  return screenshot;
}

SaveContent FullSave() { return savewriter::FullSampleSave(); }

ExpectedScreenshot FullScreenshot() { return {3, 2, true, savewriter::GradientPixels(3, 2, 5)}; }

// The body of FullSave() cut after n bytes, as a complete zlib stream: the
// reading then fails exactly at the read that needs byte n.
Bytes CutBody(std::size_t n) {
  Bytes body = savewriter::BuildBody(FullSave());
  body.resize(n);
  return savewriter::BuildFile(savewriter::Compress(body));
}

// Body positions of FullSave(): name "Harbour" is 7 units.
constexpr std::size_t kAfterName = 6 + 14;
constexpr std::size_t kAfterStamp = kAfterName + 26;
constexpr std::size_t kAfterWorld = kAfterStamp + 8;
constexpr std::size_t kScreenshotBlock = kAfterWorld + 4;
constexpr std::size_t kScreenshotBlockSize = 55 + 3 * 2 * 4;
constexpr std::size_t kAfterScreenshot = kScreenshotBlock + kScreenshotBlockSize;

Bytes WithBody(const SaveContent& save) { return savewriter::BuildSave(save); }

Bytes WrongChecksum(Bytes file) {
  file.back() ^= 0x5A;
  return file;
}

Bytes PresetDictionary() {
  // A valid zlib header (CMF 0x78) with FDICT set and a dictionary id.
  Bytes body = {0x78, 0xBB, 0x12, 0x34, 0x56, 0x78, 0x01, 0x02};
  // Fix the header check bits: (CMF * 256 + FLG) % 31 == 0.
  body[1] = std::uint8_t(0x20 | (31 - (0x78 * 256 + 0x20) % 31));
  return savewriter::BuildFile(body);
}

struct Case {
  const char* Label;
  Bytes File;
  Expected Want;
};

std::vector<Case> FailureCases() {
  std::vector<Case> cases;
  const Expected nothing{};
  Expected named;
  named.Name = u"Harbour";
  Expected stamped = named;
  stamped.DateTime = kStamp;
  Expected world = stamped;
  world.World = "Norrhall";
  Expected screenshot = world;
  screenshot.Screenshot = FullScreenshot();
  Expected all = screenshot;
  all.PlayTime = 93784;
  all.Chapter = 7;
  all.Complete = true;

  cases.push_back({"file of ten bytes", Bytes(10, 0x42), nothing});
  {
    Bytes file = WithBody(FullSave());
    file[18] = 0x0F;  // DataOffset far past the end of the file
    cases.push_back({"data offset past the end", file, nothing});
  }
  cases.push_back({"body is not zlib", savewriter::BuildFile(Bytes(200, 0x99)), nothing});
  cases.push_back({"preset dictionary", PresetDictionary(), nothing});
  cases.push_back({"stream ends in the 6-byte lead", CutBody(5), nothing});
  cases.push_back({"stream ends in the name", CutBody(kAfterName - 1), nothing});
  cases.push_back({"stream ends in the 26-byte run", CutBody(kAfterName + 25), named});
  cases.push_back({"stream ends in the world name", CutBody(kAfterStamp + 3), stamped});
  cases.push_back({"stream ends before the screenshot size", CutBody(kAfterWorld + 2), world});
  cases.push_back({"stream ends in the screenshot block", CutBody(kScreenshotBlock + 60), world});
  {
    SaveContent s = FullSave();
    s.Screenshot->BlockSize = 0;
    cases.push_back({"screenshot block of length 0", WithBody(s), world});
  }
  {
    SaveContent s = FullSave();
    ScreenshotContent head;
    head.BlockSize = 40;  // the head needs 55
    s.Screenshot = head;
    Bytes body = savewriter::BuildBody(s);
    cases.push_back(
        {"screenshot block shorter than its head", savewriter::BuildFile(savewriter::Compress(body)), world});
  }
  {
    SaveContent s = FullSave();
    s.Screenshot->PixelDataSize = 3 * 2 * 4;
    s.Screenshot->Pixels.resize(10);  // the block holds only 10 of the 24 pixel bytes
    Expected partial = world;
    Bytes pixels = savewriter::GradientPixels(3, 2, 5);
    std::fill(pixels.begin() + 10, pixels.end(), 0);
    partial.Screenshot = ExpectedScreenshot{3, 2, true, pixels};
    cases.push_back({"pixel data shorter than stated", WithBody(s), partial});
  }
  cases.push_back({"stream ends before the progress size", CutBody(kAfterScreenshot + 3), screenshot});
  cases.push_back({"stream ends in the progress block", CutBody(kAfterScreenshot + 4 + 6), screenshot});
  {
    SaveContent s = FullSave();
    s.ProgressSize = 0;
    s.ProgressWritten = 0;
    cases.push_back({"progress block of length 0", WithBody(s), screenshot});
  }
  {
    SaveContent s = FullSave();
    s.ProgressSize = 11;
    s.ProgressWritten = 11;
    cases.push_back({"progress block of 11 bytes", WithBody(s), screenshot});
  }
  cases.push_back({"wrong checksum right after the progress block", WrongChecksum(WithBody(FullSave())), screenshot});
  cases.push_back({"complete save", WithBody(FullSave()), all});
  return cases;
}

std::vector<Case> ValidCases() {
  std::vector<Case> cases;
  Expected all{u"Harbour", kStamp, "Norrhall", FullScreenshot(), 93784, 7, true};
  {
    SaveContent s = FullSave();
    s.Tail = Bytes(100000, 0x13);
    Bytes file = WrongChecksum(WithBody(s));  // the checksum is never reached
    cases.push_back({"data after the progress block", file, all});
  }
  {
    SaveContent s = FullSave();
    s.Screenshot->Trailing = 17;
    s.ProgressSize = 40;
    s.ProgressWritten = 40;
    cases.push_back({"blocks longer than their fields", WithBody(s), all});
  }
  {
    Bytes file = savewriter::BuildFile(savewriter::Compress(savewriter::BuildBody(FullSave())), 300, 0xFF);
    cases.push_back({"body after a gap, header bytes of any value", file, all});
  }
  {
    SaveContent s = FullSave();
    s.Name.clear();
    s.World.clear();
    Expected e = all;
    e.Name.clear();
    e.World.clear();
    cases.push_back({"empty name and world", WithBody(s), e});
  }
  {
    SaveContent s = FullSave();
    s.NameLength = 15;  // odd: 7 units, the last byte starts the next run
    cases.push_back({"odd name length", WithBody(s), all});
  }
  {
    SaveContent s = FullSave();
    s.Screenshot->Width = 0;
    s.Screenshot->PixelDataSize = 24;
    Expected e = all;
    e.Screenshot.reset();
    cases.push_back({"screenshot of width 0", WithBody(s), e});
  }
  {
    SaveContent s = FullSave();
    s.Screenshot->Height = -2;
    Expected e = all;
    e.Screenshot->TopDown = false;
    cases.push_back({"negative height: rows bottom-up", WithBody(s), e});
  }
  {
    SaveContent s = FullSave();
    s.Screenshot->PixelDataSize = 40;
    s.Screenshot->Pixels.resize(40, 0xEE);  // 16 bytes more than the bitmap holds
    cases.push_back({"pixel data larger than the bitmap is clipped", WithBody(s), all});
  }
  {
    SaveContent s = FullSave();
    s.Screenshot->Height = std::numeric_limits<std::int32_t>::min();
    s.Screenshot->PixelDataSize = 24;
    Expected e = all;
    e.Screenshot.reset();
    cases.push_back({"height of -2^31", WithBody(s), e});
  }
  {
    // 8192 x 8193 pixels take more than a block can carry: a claim, not a
    // screenshot, so no bitmap of 256 MiB of zeros is made for it.
    SaveContent s = FullSave();
    s.Screenshot->Width = 8192;
    s.Screenshot->Height = 8193;
    s.Screenshot->PixelDataSize = 24;
    Expected e = all;
    e.Screenshot.reset();
    cases.push_back({"screenshot larger than any block", WithBody(s), e});
  }
  {
    SaveContent s = FullSave();
    s.Name = u"A\xD800Z";  // a lone surrogate is left as read
    Expected e = all;
    e.Name = s.Name;
    cases.push_back({"lone surrogate in the name", WithBody(s), e});
  }
  {
    SaveContent s = FullSave();
    s.PlayTime = ~0ull;
    s.Chapter = ~0u;
    s.DateTime = 0xFFFFFFFF00000000ull;
    Expected e = all;
    e.PlayTime = ~0ull;
    e.Chapter = ~0u;
    e.DateTime = 0xFFFFFFFF00000000ull;
    cases.push_back({"largest values", WithBody(s), e});
  }
  return cases;
}

void ExpectRecord(const TVordaSave& got, bool complete, const Expected& want) {
  EXPECT_EQ(got.Name, want.Name);
  EXPECT_EQ(got.DateTime.Value(), want.DateTime);
  EXPECT_EQ(got.World, want.World);
  EXPECT_EQ(got.PlayTime, want.PlayTime);
  EXPECT_EQ(got.Chapter, want.Chapter);
  EXPECT_EQ(complete, want.Complete);
  ASSERT_EQ(got.Screenshot != nullptr, want.Screenshot.has_value());
  if (want.Screenshot) {
    EXPECT_EQ(got.Screenshot->Width(), want.Screenshot->Width);
    EXPECT_EQ(got.Screenshot->Height(), want.Screenshot->Height);
    EXPECT_EQ(got.Screenshot->TopDown(), want.Screenshot->TopDown);
    ASSERT_EQ(got.Screenshot->Size(), want.Screenshot->Pixels.size());
    EXPECT_EQ(Bytes(got.Screenshot->Pixels(), got.Screenshot->Pixels() + got.Screenshot->Size()),
              want.Screenshot->Pixels);
  }
}

class SaveReading : public ::testing::TestWithParam<Case> {};

TEST_P(SaveReading, FileAndMemoryGiveTheRecordOfTheFailurePoint) {
  const Case& c = GetParam();
  TempDir dir;
  savewriter::WriteFile(dir.Path() / "x.save", c.File);

  TVordaSave fromFile(Native("x.save"));
  const bool fileComplete = ReadSaveFile(dir.Dir() + Native("x.save"), fromFile);
  SCOPED_TRACE("from the file");
  ExpectRecord(fromFile, fileComplete, c.Want);
  EXPECT_EQ(fromFile.FileName, Native("x.save"));

  TVordaSave fromMemory(Native("x.save"));
  const bool memoryComplete = ReadSaveBytes(c.File.data(), c.File.size(), fromMemory);
  SCOPED_TRACE("from memory");
  ExpectRecord(fromMemory, memoryComplete, c.Want);
}

// Takes the pixels as a listing does: into memory it lends, noting each
// piece shown to it, what it was told of the screenshot, and what came back.
class RecordingSink final : public TPixelSink {
 public:
  std::uint8_t* Lend(std::int32_t width, std::int32_t height, std::size_t size) override {
    EXPECT_FALSE(lent_) << "one screenshot a reading";
    width_ = width;
    height_ = height;
    // Not zeroed, so that a zero the block lacks must come from Kept.
    memory_.assign(size, 0xA5);
    lent_ = true;
    return memory_.data();
  }
  void Inflated(const std::uint8_t* data, std::size_t size) override { shown_.insert(shown_.end(), data, data + size); }
  void Kept(std::size_t filled) override { filled_ = filled; }
  void Return(std::uint8_t* memory) override {
    EXPECT_EQ(memory, memory_.data());
    returned_ = true;
  }

  // What a record's bitmap would hold: the pixels shown, then zeros.
  std::optional<ExpectedScreenshot> Screenshot() const {
    if (!filled_) return std::nullopt;
    Bytes pixels = shown_;
    pixels.resize(memory_.size(), 0);
    return ExpectedScreenshot{width_, height_ < 0 ? -height_ : height_, height_ > 0, pixels};
  }
  bool LentAndReturned() const { return lent_ == returned_; }
  std::size_t Shown() const { return shown_.size(); }
  std::optional<std::size_t> Filled() const { return filled_; }

 private:
  std::int32_t width_ = 0, height_ = 0;
  Bytes memory_, shown_;
  bool lent_ = false, returned_ = false;
  std::optional<std::size_t> filled_;
};

TEST_P(SaveReading, ASinkIsShownThePixelsTheRecordWouldKeep) {
  const Case& c = GetParam();
  TempDir dir;
  savewriter::WriteFile(dir.Path() / "x.save", c.File);
  RecordingSink sink;
  TSaveReader reader;
  reader.SetPixelSink(&sink);
  TVordaSave record(Native("x.save"));
  const bool complete = reader.ReadFile(dir.Dir() + Native("x.save"), record);
  EXPECT_EQ(record.Screenshot, nullptr);
  EXPECT_TRUE(sink.LentAndReturned());
  if (sink.Filled()) {
    EXPECT_EQ(*sink.Filled(), sink.Shown());
  }
  // The record as a reading without a sink gives it, its screenshot from
  // what the sink was shown.
  Expected want = c.Want;
  const std::optional<ExpectedScreenshot> screenshot = sink.Screenshot();
  ASSERT_EQ(screenshot.has_value(), want.Screenshot.has_value());
  if (screenshot) {
    EXPECT_EQ(screenshot->Width, want.Screenshot->Width);
    EXPECT_EQ(screenshot->Height, want.Screenshot->Height);
    EXPECT_EQ(screenshot->TopDown, want.Screenshot->TopDown);
    EXPECT_EQ(screenshot->Pixels, want.Screenshot->Pixels);
  }
  want.Screenshot.reset();
  ExpectRecord(record, complete, want);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* p = info.param.Label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Failures, SaveReading, ::testing::ValuesIn(FailureCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(ValidFiles, SaveReading, ::testing::ValuesIn(ValidCases()), CaseName);

TEST(SaveReading, TellsAScreenshotOfEveryPixelFromOneThatStatesFewer) {
  // FullSave()'s picture is 3 x 2 pixels, 24 bytes. A stated count below
  // that still reads completely; only ScreenshotWhole() tells the pixels it
  // left at 0. One reader for every row, so that each reading forgets the
  // last one's answer.
  struct Row {
    const char* Label;
    std::uint32_t Stated;
    std::size_t Present;
    bool Complete;
    bool Whole;
  };
  const Row rows[] = {
      {"every pixel", 24, 24, true, true},
      {"one pixel fewer stated", 20, 20, true, false},
      {"more stated than the picture, clipped", 40, 40, true, true},
      {"no pixel stated", 0, 0, true, false},
      {"every pixel again", 24, 24, true, true},
      {"fewer present than stated", 24, 10, false, false},
  };
  TempDir dir;
  TSaveReader reader;
  for (const Row& row : rows) {
    SaveContent s = FullSave();
    s.Screenshot->PixelDataSize = row.Stated;
    s.Screenshot->Pixels.resize(row.Present, 0xEE);
    savewriter::WriteFile(dir.Path() / "x.save", WithBody(s));
    TVordaSave record(Native("x.save"));
    EXPECT_EQ(reader.ReadFile(dir.Dir() + Native("x.save"), record), row.Complete) << row.Label;
    EXPECT_NE(record.Screenshot, nullptr) << row.Label;
    EXPECT_EQ(reader.ScreenshotWhole(), row.Whole) << row.Label;
  }
}

TEST(SaveReading, MissingFileKeepsOnlyItsName) {
  TempDir dir;
  TVordaSave record(Native("gone.save"));
  EXPECT_FALSE(ReadSaveFile(dir.Dir() + Native("gone.save"), record));
  ExpectRecord(record, false, Expected{});
}

// Bytes in memory, counting what the reader pulls from them.
class CountingSource final : public platform::TByteSource {
 public:
  CountingSource(const std::uint8_t* data, std::size_t size) : memory_(data, size) {}
  std::int64_t Read(void* buffer, std::size_t size) override {
    const std::int64_t got = memory_.Read(buffer, size);
    if (got > 0) pulled_ += std::size_t(got);
    return got;
  }
  std::size_t Pulled() const { return pulled_; }

 private:
  platform::TMemorySource memory_;
  std::size_t pulled_ = 0;
};

TEST(SaveReading, StatedBlockAboveTheLimitFailsWithoutInflating) {
  // The stated length is refused before a byte of the block is inflated, so
  // no screenshot appears even though the head that follows is valid. The
  // block's 400 x 300 noise pixels compress poorly and fill many input
  // pieces: had any of it been inflated, more than the first piece, which
  // holds everything before the block, would have been pulled.
  SaveContent s = FullSave();
  s.Screenshot = SmallScreenshot(400, 300);
  s.Screenshot->BlockSize = kMaxBlockSize + 1;
  TVordaSave record(Native("x.save"));
  Bytes file = WithBody(s);
  ASSERT_GT(file.size(), 4 * TInflateReader::kInputPiece);
  CountingSource body(file.data() + 28, file.size() - 28);
  EXPECT_FALSE(TSaveReader().ReadBody(body, record));
  EXPECT_EQ(record.World, "Norrhall");
  EXPECT_EQ(record.Screenshot, nullptr);
  EXPECT_LE(body.Pulled(), TInflateReader::kInputPiece);
}

TEST(SaveReading, LargeScreenshotSpanningManyInputPieces) {
  // 400 x 300 noise pixels compress poorly, so the block needs many 64 KiB
  // input pieces and several growth steps of the block buffer.
  SaveContent s = FullSave();
  s.Screenshot = SmallScreenshot(400, 300);
  s.Tail = savewriter::GradientPixels(300, 300, 9);
  Bytes file = WithBody(s);
  TVordaSave record(Native("x.save"));
  ASSERT_TRUE(ReadSaveBytes(file.data(), file.size(), record));
  ASSERT_NE(record.Screenshot, nullptr);
  EXPECT_EQ(crc32_z(0, record.Screenshot->Pixels(), record.Screenshot->Size()),
            crc32_z(0, s.Screenshot->Pixels.data(), s.Screenshot->Pixels.size()));
  EXPECT_EQ(record.Chapter, 7u);
}

TEST(SaveReading, StoredHeightIsTheHeightTheSaveStates) {
  for (const std::int32_t height : {2, -2, 1, -1, 300, -300}) {
    SaveContent s = FullSave();
    s.Screenshot = SmallScreenshot(4, height < 0 ? -height : height);
    s.Screenshot->Height = height;
    const Bytes file = WithBody(s);
    TVordaSave record(Native("x.save"));
    ASSERT_TRUE(ReadSaveBytes(file.data(), file.size(), record)) << height;
    ASSERT_NE(record.Screenshot, nullptr) << height;
    EXPECT_EQ(StoredHeight(*record.Screenshot), height);
  }
}

}  // namespace

namespace {

// Admits what its table says, and notes what it was asked for.
class ScriptedGate final : public TScreenshotGate {
 public:
  explicit ScriptedGate(bool admit) : admit_(admit) {}
  bool Admit(std::size_t size) override {
    asked_.push_back(size);
    return admit_;
  }
  const std::vector<std::size_t>& Asked() const { return asked_; }

 private:
  bool admit_;
  std::vector<std::size_t> asked_;
};

TEST(SaveReading, AScreenshotIsMadeOnlyOnceItsMemoryIsAdmitted) {
  // A refusal is a stop: the reading fails where the bitmap would be made,
  // keeping the fields before it. Sizes no bitmap can have ask for nothing.
  SaveContent noWidth = FullSave();
  noWidth.Screenshot->Width = 0;
  noWidth.Screenshot->Pixels.clear();
  struct GateCase {
    const char* Label;
    SaveContent Save;
    bool Admit;
    std::vector<std::size_t> Asked;
    bool Complete;
    bool Screenshot;
  } cases[] = {
      {"admitted", FullSave(), true, {24}, true, true},
      {"refused", FullSave(), false, {24}, false, false},
      {"no bitmap possible", noWidth, false, {}, true, false},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.Label);
    ScriptedGate gate(c.Admit);
    TSaveReader reader;
    reader.SetGate(&gate);
    const Bytes file = WithBody(c.Save);
    TVordaSave record(Native("x.save"));
    platform::TMemorySource body(file.data() + 28, file.size() - 28);
    EXPECT_EQ(reader.ReadBody(body, record), c.Complete);
    EXPECT_EQ(gate.Asked(), c.Asked);
    EXPECT_EQ(record.Screenshot != nullptr, c.Screenshot);
    EXPECT_EQ(record.World, "Norrhall");
    EXPECT_EQ(record.Chapter, c.Complete ? 7u : 0u);
  }
}

}  // namespace

namespace {

// A file in memory that counts the bytes handed out, as a stream the shell
// passes in would be read.
class TCountingSource final : public platform::TSeekableSource {
 public:
  explicit TCountingSource(Bytes bytes) : bytes_(std::move(bytes)) {}
  std::int64_t Read(void* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size() - std::min(offset_, bytes_.size()));
    if (n > 0) std::memcpy(buffer, bytes_.data() + offset_, n);
    offset_ += n;
    Handed += n;
    return std::int64_t(n);
  }
  bool Seek(std::uint64_t offset) override {
    if (offset > bytes_.size()) return false;
    offset_ = std::size_t(offset);
    return true;
  }
  std::size_t Handed = 0;

 private:
  Bytes bytes_;
  std::size_t offset_ = 0;
};

Bytes WithByte(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

struct BeginningCase {
  const char* Label;
  Bytes File;
  bool LooksLikeSave;
};

TEST(SaveBeginning, IsTakenForASaveOnlyWithAZlibStreamWhereTheHeaderPoints) {
  const Bytes save = savewriter::BuildSave(savewriter::FullSampleSave());
  const Bytes farBody =
      savewriter::BuildFile(savewriter::Compress(savewriter::BuildBody(savewriter::FullSampleSave())), 4000);
  savewriter::ByteWriter png;
  png.U8(0x89).Raw(std::string("PNG\r\n\x1A\n")).Fill(5000, 0x41);
  savewriter::ByteWriter textSave;
  textSave.Raw(std::string("[General]\nPlayer=Harbour\nLevel=7\n")).Fill(600);
  // An engine's binary save whose bytes 16 to 19 happen to point inside it.
  savewriter::ByteWriter engineSave;
  engineSave.Raw(std::string("GVAS"))
      .U32(2)
      .U32(517)
      .U16(4)
      .U16(27)
      .U32(32)
      .Fill(12)
      .Raw(std::string("++UE5+Release-5.3"));
  engineSave.Fill(2000, 0x11);
  const BeginningCase cases[] = {
      {"a save", save, true},
      {"a save whose body starts far on", farBody, true},
      {"the best compression's header", WithByte(WithByte(save, 28, 0x78), 29, 0xDA), true},
      {"the lowest window's header", WithByte(WithByte(save, 28, 0x08), 29, 0x1D), true},
      {"another game's text save", textSave.Data(), false},
      {"another engine's binary save", engineSave.Data(), false},
      {"a PNG named .save", png.Data(), false},
      {"a header shorter than 28 bytes", Bytes(save.begin(), save.begin() + 27), false},
      {"a body offset past the end", WithByte(save, 17, 0x7F), false},
      {"a file that ends inside the zlib header", Bytes(save.begin(), save.begin() + 29), false},
      {"a check that is no multiple of 31", WithByte(save, 29, std::uint8_t(save[29] + 1)), false},
      {"not deflate", WithByte(WithByte(save, 28, 0x79), 29, 0x18), false},
      {"a window above 32 KiB", WithByte(WithByte(save, 28, 0x88), 29, 0x1C), false},
      {"a preset dictionary", WithByte(WithByte(save, 28, 0x78), 29, 0xBB), false},
      {"an empty file", Bytes{}, false},
  };
  for (const BeginningCase& c : cases) {
    TCountingSource source(c.File);
    EXPECT_EQ(BeginsLikeSave(source), c.LooksLikeSave) << c.Label;
    EXPECT_LE(source.Handed, 30u) << c.Label;
  }
}

TEST(SaveBeginning, ASourceIsReadFromItsStartWhereverItWasLeft) {
  TCountingSource source(savewriter::BuildSave(savewriter::FullSampleSave()));
  ASSERT_TRUE(BeginsLikeSave(source));
  TSaveReader reader;
  reader.SetExtent(TReadExtent::kUpToScreenshot);
  TVordaSave record(platform::TNativeString{});
  ASSERT_TRUE(reader.ReadSource(source, record));
  EXPECT_EQ(record.Name, u"Harbour");
  EXPECT_EQ(record.World, "Norrhall");
  ASSERT_NE(record.Screenshot, nullptr);
  EXPECT_EQ(record.Screenshot->Width(), 3);
  EXPECT_EQ(record.Screenshot->Height(), 2);
  EXPECT_EQ(record.Chapter, 0u) << "the progress block lies beyond the screenshot";
}

}  // namespace
