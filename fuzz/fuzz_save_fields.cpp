// libFuzzer target that builds the save it reads: the input chooses the
// fields, the zlib settings (level, window bits, memory level, strategy,
// flushes), a cut, a changed byte, a wrong trailer, the size of every read
// of the source and a read error (see FieldCase.h). The stream can thus
// span many 64 KiB input pieces and arrive in any pieces at all.
//
// The record the reader gives is compared with a model of what a reading
// must keep: the stream is inflated in one go, apart from the reader, and
// the fields are taken from that output by the rule of failure points (a
// read that needs bytes the stream does not give, or that ends where the
// stream's damage or wrong trailer is found, fails; the fields stored
// before it stay, the others keep their initial values). Then the record's
// texts, its JSON object, its table row and its place in a sort are made
// and checked as the lister makes them. Last, the stream is written as a
// save file beside its undamaged form and the two are loaded as a folder,
// on one thread and on two: both loads give the same records, and the
// damaged file's record is again the model's, now read in the pieces the
// file gives.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FieldCase.h"
#include "FolderComparison.h"
#include "cli/Listing.h"
#include "columns/SaveOrder.h"
#include "columns/SaveTexts.h"
#include "platform/native.h"
#include "platform/utf8.h"
#include "savedata/SaveReader.h"

namespace {

using fuzzcase::Bytes;

// A broken invariant aborts, which the fuzzer reports as a finding.
void Require(bool condition) {
  if (!condition) std::abort();
}

// Gives the stream in reads of the case's sizes, used in turn, and fails
// every read from the error offset on.
class TChoppySource final : public platform::TByteSource {
 public:
  TChoppySource(const Bytes& data, const std::vector<std::uint32_t>& sizes, std::size_t errorAt)
      : data_(data), sizes_(sizes), errorAt_(errorAt) {}
  std::int64_t Read(void* buffer, std::size_t size) override {
    if (offset_ >= errorAt_) return -1;
    const std::size_t most = sizes_[turn_++ % sizes_.size()];
    const std::size_t n = std::min({size, most, data_.size() - offset_, errorAt_ - offset_});
    if (n) std::memcpy(buffer, data_.data() + offset_, n);
    offset_ += n;
    return std::int64_t(n);
  }

 private:
  const Bytes& data_;
  const std::vector<std::uint32_t>& sizes_;
  std::size_t errorAt_;
  std::size_t offset_ = 0;
  std::size_t turn_ = 0;
};

// What inflating the stream in one go gives: its output, and how far a read
// may reach. A read of the body's bytes [s, e) succeeds exactly when e <=
// Limit: for a stream that ends well, Limit is its length; for one whose
// input runs out, the bytes that input yields; for a damaged one or a wrong
// trailer, one less than the bytes before the damage is found, since the
// read that ends there meets it. Past Cap the output was not kept, and reads
// that reach beyond it are not judged.
struct TInflated {
  Bytes Out;
  std::int64_t Limit = 0;
  bool Capped = false;
};

constexpr std::size_t kCap = std::size_t(8) << 20;

TInflated InflateWhole(const Bytes& stream) {
  TInflated result;
  z_stream z{};
  Require(inflateInit2(&z, 15) == Z_OK);
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = uInt(stream.size());
  result.Out.resize(std::min<std::size_t>(kCap, 1 << 16));
  std::size_t made = 0;
  for (;;) {
    if (made == result.Out.size()) {
      if (made >= kCap) {
        result.Capped = true;
        result.Limit = std::int64_t(made);
        break;
      }
      result.Out.resize(std::min(kCap, made * 2));
    }
    z.next_out = result.Out.data() + made;
    z.avail_out = uInt(result.Out.size() - made);
    const uInt before = z.avail_out;
    const uInt inBefore = z.avail_in;
    const int status = inflate(&z, Z_NO_FLUSH);
    made += before - z.avail_out;
    if (status == Z_STREAM_END) {
      result.Limit = std::int64_t(made);
      break;
    }
    if (status != Z_OK && status != Z_BUF_ERROR) {
      result.Limit = std::int64_t(made) - 1;  // damage, a wrong trailer, a dictionary asked for
      break;
    }
    if (z.avail_out > 0 && (z.avail_in == 0 || (z.avail_in == inBefore && z.avail_out == before))) {
      result.Limit = std::int64_t(made);  // the input ran out
      break;
    }
  }
  inflateEnd(&z);
  result.Out.resize(made);
  return result;
}

std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) { return std::uint32_t(U16(p)) | std::uint32_t(U16(p + 2)) << 16; }
std::uint64_t U64(const std::uint8_t* p) { return std::uint64_t(U32(p)) | std::uint64_t(U32(p + 4)) << 32; }

// The record a reading must leave, walked through the inflated output.
struct TExpected {
  bool Judged = true;  // false when the walk went past what was kept
  bool Complete = false;
  std::u16string Name;
  std::uint64_t Stamp = 0;
  std::string World;
  bool HasScreenshot = false;
  std::int32_t Width = 0;
  std::int32_t Rows = 0;
  bool TopDown = false;
  std::size_t ScreenshotBytes = 0;
  std::size_t PixelsAt = 0;      // in the output
  std::size_t PixelsCopied = 0;  // the rest of the bitmap is zero
  std::uint64_t PlayTime = 0;
  std::uint32_t Chapter = 0;
};

class TWalk {
 public:
  explicit TWalk(const TInflated& inflated) : in_(inflated) {}

  TExpected Run() {
    TExpected e;
    e.Complete = Walk(e);
    if (!judged_) e.Judged = false;
    return e;
  }

 private:
  // Whether a read of n bytes succeeds; it moves on when it does.
  bool Take(std::size_t n) {
    if (n == 0) return true;
    const std::int64_t end = std::int64_t(at_) + std::int64_t(n);
    if (end > in_.Limit) {
      if (in_.Capped) judged_ = false;
      return false;
    }
    at_ += n;
    return true;
  }
  const std::uint8_t* Here(std::size_t back) const { return in_.Out.data() + at_ - back; }

  bool Walk(TExpected& e) {
    constexpr std::uint32_t kMaxBlock = kMaxBlockSize;
    if (!Take(6)) return false;
    const std::size_t units = U16(Here(2)) / 2;
    if (!Take(units * 2)) return false;
    for (std::size_t i = 0; i < units; ++i) e.Name += char16_t(U16(Here(units * 2) + 2 * i));
    if (!Take(26)) return false;
    e.Stamp = U64(Here(10));
    const std::size_t worldLength = U16(Here(2));
    if (!Take(worldLength)) return false;
    e.World.assign(reinterpret_cast<const char*>(Here(worldLength)), worldLength);

    if (!Take(4)) return false;
    const std::uint32_t screenshotSize = U32(Here(4));
    if (screenshotSize < 55 || screenshotSize > kMaxBlock) return false;
    const std::size_t blockAt = at_;
    if (!Take(screenshotSize)) return false;
    const std::uint8_t* head = in_.Out.data() + blockAt;
    const std::int32_t width = std::int32_t(U32(head + 11));
    const std::int32_t height = std::int32_t(U32(head + 15));
    const std::uint32_t pixelDataSize = U32(head + 43);
    const std::uint64_t rows = height < 0 ? std::uint64_t(-std::int64_t(height)) : std::uint64_t(height);
    const std::size_t present = screenshotSize - 55;
    if (width > 0 && height != 0 && std::uint64_t(width) * rows * 4 <= kMaxBlock) {
      e.HasScreenshot = true;
      e.Width = width;
      e.Rows = std::int32_t(rows);
      e.TopDown = height > 0;
      e.ScreenshotBytes = std::size_t(std::uint64_t(width) * rows * 4);
      e.PixelsAt = blockAt + 55;
      e.PixelsCopied = std::min({present, std::size_t(pixelDataSize), e.ScreenshotBytes});
      if (present < pixelDataSize) return false;
    }

    if (!Take(4)) return false;
    const std::uint32_t progressSize = U32(Here(4));
    if (progressSize < 12 || progressSize > kMaxBlock) return false;
    const std::size_t progressAt = at_;
    if (!Take(progressSize)) return false;
    e.PlayTime = U64(in_.Out.data() + progressAt);
    e.Chapter = U32(in_.Out.data() + progressAt + 8);
    return true;
  }

  const TInflated& in_;
  std::size_t at_ = 0;
  bool judged_ = true;
};

bool AllZero(const std::uint8_t* p, std::size_t n) {
  return std::all_of(p, p + n, [](std::uint8_t b) { return b == 0; });
}

void RequireMatches(const TVordaSave& got, bool complete, const TExpected& e, const TInflated& inflated) {
  Require(complete == e.Complete);
  Require(got.Name == e.Name);
  Require(got.DateTime.Value() == e.Stamp);
  Require(got.World == e.World);
  Require(got.PlayTime == e.PlayTime && got.Chapter == e.Chapter);
  Require(bool(got.Screenshot) == e.HasScreenshot);
  if (!got.Screenshot) return;
  const platform::TBitmap& screenshot = *got.Screenshot;
  Require(screenshot.Width() == e.Width && screenshot.Height() == e.Rows && screenshot.TopDown() == e.TopDown);
  Require(screenshot.Size() == e.ScreenshotBytes);
  Require(std::memcmp(screenshot.Pixels(), inflated.Out.data() + e.PixelsAt, e.PixelsCopied) == 0);
  // The rest is the bitmap's zero fill; its two ends are enough to show it
  // without making every page of a large bitmap resident.
  constexpr std::size_t kEnd = 64 << 10;
  const std::size_t rest = e.ScreenshotBytes - e.PixelsCopied;
  Require(AllZero(screenshot.Pixels() + e.PixelsCopied, std::min(rest, kEnd)));
  if (rest > kEnd) Require(AllZero(screenshot.Pixels() + e.ScreenshotBytes - kEnd, kEnd));
}

// A table line as the terminal receives it: no control character of C0
// (but the line's end), DEL, C1, or the line and paragraph separators.
void RequireSafeTable(const std::string& table) {
  Require(std::count(table.begin(), table.end(), '\n') == 2 && table.back() == '\n');
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto b = static_cast<unsigned char>(table[i]);
    Require(b >= 0x20 || b == '\n');
    Require(b != 0x7F);
    if (b == 0xC2 && i + 1 < table.size()) Require(static_cast<unsigned char>(table[i + 1]) >= 0xA0);
    if (b == 0xE2 && i + 2 < table.size() && static_cast<unsigned char>(table[i + 1]) == 0x80)
      Require(table[i + 2] != '\xA8' && table[i + 2] != '\xA9');
  }
}

void UseAsTheListerDoes(const TVordaSave& record, bool complete) {
  const TSaveTexts texts = SaveTexts(record);
  Require(texts[scName] == record.Name);

  cli::TListedSave entry{&record, complete, std::nullopt};
  if (record.Screenshot) entry.Screenshot = cli::SummaryOf(*record.Screenshot);
  std::string json;
  const cli::TWrite toJson = [&](std::string_view piece) {
    json += piece;
    return true;
  };
  const cli::TListedSave listed[] = {entry};
  Require(cli::WriteJson(toJson, listed));
  const nlohmann::json back = nlohmann::json::parse(json).at(0);
  // Each column under its key, as the list shows it (and its number where
  // it sorts by one).
  for (const TSaveColumnInfo& column : kSaveColumns) {
    const std::string text = platform::ToUtf8(texts[std::size_t(column.Column)]);
    if (column.Sort == csText) {
      Require(back.at(column.JsonKey) == text);
      continue;
    }
    Require(back.at(column.JsonKey) == column.Number(record));
    if (column.JsonText) Require(back.at(std::string(column.JsonKey) + "_text") == text);
  }
  Require(back.at("complete") == complete);
  Require(back.at("screenshot").is_null() == !record.Screenshot);

  std::string table;
  const cli::TWrite toTable = [&](std::string_view piece) {
    table += piece;
    return true;
  };
  Require(cli::WriteTable(toTable, listed, ColumnTitles()));
  RequireSafeTable(table);

  // Among two other records, every column sorts both ways as the comparison
  // of two records orders them.
  TVordaSave empty(platform::NativeFromDisplay(u"a.save"));
  TVordaSave other(platform::NativeFromDisplay(u"zz.save"));
  other.Name = u"Harbour";
  other.World = "Norrhall";
  other.PlayTime = 93784;
  other.Chapter = 7;
  const TVordaSave* rows[] = {&other, &record, &empty};
  for (int column = 0; column < scColumnCount; ++column)
    for (const int direction : {+1, -1}) {
      const std::vector<std::size_t> order = SortedSaveOrder(rows, column, direction);
      Require(order.size() == 3);
      for (std::size_t i = 1; i < order.size(); ++i)
        Require(CompareSaves(*rows[order[i - 1]], *rows[order[i]], column) * direction <= 0);
    }
}

// A 28-byte file header whose body offset is 28, then stream.
Bytes WithHeader(const Bytes& stream) {
  Bytes file(28 + stream.size(), 0);
  file[16] = 28;
  std::copy(stream.begin(), stream.end(), file.begin() + 28);
  return file;
}

std::int32_t IndexOf(const TVordaSaves& saves, const platform::TNativeString& fileName) {
  for (std::int32_t i = 0; i < saves.Count(); ++i)
    if (saves.Items(i).FileName == fileName) return i;
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzcase::TCase c = fuzzcase::Decode(data, size);
  const Bytes body = fuzzcase::BuildBody(c);
  const Bytes clean = fuzzcase::Compress(c, body);
  if (clean.empty()) return 0;
  const Bytes stream = fuzzcase::Damage(c, clean);
  const std::size_t errorAt = c.ReadError ? c.ReadErrorAt % (stream.size() + 1) : stream.size() + 1;

  TChoppySource source(stream, c.ReadSizes, errorAt);
  TVordaSave record(platform::NativeFromDisplay(u"fuzz.save"));
  TSaveReader reader;
  const bool complete = reader.ReadBody(source, record);

  // The model sees the stream as far as the source gives it.
  const Bytes given(stream.begin(), stream.begin() + std::ptrdiff_t(std::min(errorAt, stream.size())));
  const TInflated inflated = InflateWhole(given);
  const TExpected expected = TWalk(inflated).Run();
  if (expected.Judged) RequireMatches(record, complete, expected, inflated);
  // Undamaged and whole, the stream gives back exactly the body it holds.
  if (!c.WrongTrailer && !c.Corrupt && !c.Cut && !c.ReadError) Require(!inflated.Capped && inflated.Out == body);

  UseAsTheListerDoes(record, complete);

  // Without the source's read error, a file holding the stream reads as the
  // model says; its clean twin gives the parallel load a second file.
  const TVordaSaves folder = fuzzing::RequireParallelLoadMatches({WithHeader(stream), WithHeader(clean)});
  if (!c.ReadError && expected.Judged) {
    const std::int32_t i = IndexOf(folder, platform::NativeFromDisplay(u"0.save"));
    RequireMatches(folder.Items(i), folder.Complete(i), expected, inflated);
  }
  return 0;
}
