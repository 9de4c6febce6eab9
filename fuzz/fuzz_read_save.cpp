// libFuzzer target: reads one save file from memory and uses every field of
// the record the way the viewer does.
//
// Each input is read as a whole save file (header, body offset, zlib
// stream), and also as a decompressed body, wrapped once in stored deflate
// blocks and once compressed. Mutations of a compressed stream rarely get
// past the inflater, so the wrapped readings are what let the fuzzer reach
// the body's fields directly. Besides the sanitizers, three comparisons
// judge the outcome:
// - A reader that has read other files before gives the record a new one
//   gives (one reader serves a whole folder).
// - A body gives the same record however it was compressed.
// - A wrong checksum changes nothing but, where the reading reaches it, the
//   fields of the read that reaches it.
// - A folder of these files loaded on worker threads gives the records of
//   the one-thread load, in its order.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FolderComparison.h"
#include "platform/codepage.h"
#include "platform/native.h"
#include "platform/utf8.h"
#include "savedata/SaveReader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A broken invariant aborts, which the fuzzer reports as a finding.
void Require(bool condition) {
  if (!condition) std::abort();
}

volatile std::uint64_t g_sink;

void UseRecord(const TVordaSave& record) {
  std::uint64_t sum = record.PlayTime + record.Chapter + record.DateTime.Value();
  sum += platform::ToUtf8(record.Name).size();
  sum += platform::ToUtf8(platform::AnsiToDisplay(record.World)).size();
  if (const platform::TBitmap* screenshot = record.Screenshot.get()) {
    Require(screenshot->Width() > 0 && screenshot->Height() > 0);
    Require(screenshot->Stride() == std::size_t(screenshot->Width()) * 4);
    Require(screenshot->Size() == screenshot->Stride() * std::size_t(screenshot->Height()));
    Require(screenshot->Size() <= platform::TBitmap::kMaxSize);
    // The first and the last byte prove the whole pixel memory is there
    // (the address sanitizer checks both) without making every page of a
    // large bitmap resident.
    sum += screenshot->Pixels()[0] + screenshot->Pixels()[screenshot->Size() - 1];
  }
  g_sink = sum;
}

struct Reading {
  TVordaSave Record{platform::NativeFromDisplay(u"fuzz.save")};
  bool Complete = false;
};

bool SamePixels(const platform::TBitmap& a, const platform::TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.TopDown() != b.TopDown()) return false;
  // Whole when small; the two ends of a large one, which is mostly the zero
  // fill of pixels its block lacked.
  constexpr std::size_t kWhole = std::size_t(4) << 20;
  constexpr std::size_t kEnd = std::size_t(64) << 10;
  if (a.Size() <= kWhole) return std::memcmp(a.Pixels(), b.Pixels(), a.Size()) == 0;
  return std::memcmp(a.Pixels(), b.Pixels(), kEnd) == 0 &&
         std::memcmp(a.Pixels() + a.Size() - kEnd, b.Pixels() + b.Size() - kEnd, kEnd) == 0;
}

// Equal in every field but the progress values, which the caller compares.
bool SameUpToProgress(const TVordaSave& a, const TVordaSave& b) {
  if (a.Name != b.Name || a.DateTime != b.DateTime || a.World != b.World) return false;
  if (!a.Screenshot || !b.Screenshot) return !a.Screenshot && !b.Screenshot;
  return SamePixels(*a.Screenshot, *b.Screenshot);
}

// Whether every field of part holds the value it has in whole, or its
// initial value.
bool Within(const TVordaSave& part, const TVordaSave& whole) {
  return (part.Name.empty() || part.Name == whole.Name) &&
         (part.DateTime == platform::TFileTime{} || part.DateTime == whole.DateTime) &&
         (part.World.empty() || part.World == whole.World) &&
         (!part.Screenshot || (whole.Screenshot && SamePixels(*part.Screenshot, *whole.Screenshot))) &&
         ((part.PlayTime == 0 && part.Chapter == 0) ||
          (part.PlayTime == whole.PlayTime && part.Chapter == whole.Chapter));
}

bool Same(const Reading& a, const Reading& b) {
  return a.Complete == b.Complete && SameUpToProgress(a.Record, b.Record) && a.Record.PlayTime == b.Record.PlayTime &&
         a.Record.Chapter == b.Record.Chapter;
}

// Reads a whole save file with a new reader, then its body with the shared
// one, and requires both to agree.
Reading ReadFile(TSaveReader& shared, const std::uint8_t* data, std::size_t size) {
  Reading fresh;
  fresh.Complete = ReadSaveBytes(data, size, fresh.Record);
  UseRecord(fresh.Record);
  // The body starts where the header's offset says, as in ReadSaveBytes.
  if (size >= 28) {
    const std::size_t offset = std::min<std::size_t>(std::uint32_t(data[16]) | std::uint32_t(data[17]) << 8 |
                                                         std::uint32_t(data[18]) << 16 | std::uint32_t(data[19]) << 24,
                                                     size);
    platform::TMemorySource body(data + offset, size - offset);
    Reading reused;
    reused.Complete = shared.ReadBody(body, reused.Record);
    Require(Same(fresh, reused));
  }
  return fresh;
}

// A 28-byte file header whose body offset is 28, then stream.
Bytes WithHeader(const Bytes& stream) {
  Bytes file(28 + stream.size(), 0);
  file[16] = 28;
  std::copy(stream.begin(), stream.end(), file.begin() + 28);
  return file;
}

std::uint32_t Adler(const std::uint8_t* data, std::size_t size) {
  return std::uint32_t(adler32_z(adler32_z(0, nullptr, 0), data, size));
}

void PutBigEndian(Bytes& to, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) to.push_back(std::uint8_t(value >> shift));
}

// A save file whose body is data, stored uncompressed in a zlib stream: the
// zlib header, stored blocks of at most 65535 bytes, the Adler-32 trailer.
Bytes StoredSave(const std::uint8_t* data, std::size_t size, std::uint32_t adler) {
  Bytes stream{0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(size - at, 65535);
    stream.push_back(at + n == size ? 1 : 0);
    stream.push_back(std::uint8_t(n));
    stream.push_back(std::uint8_t(n >> 8));
    stream.push_back(std::uint8_t(~n));
    stream.push_back(std::uint8_t(~n >> 8));
    stream.insert(stream.end(), data + at, data + at + n);
    at += n;
  } while (at < size);
  PutBigEndian(stream, adler);
  return WithHeader(stream);
}

Bytes CompressedSave(const std::uint8_t* data, std::size_t size) {
  uLongf length = compressBound(uLong(size));
  Bytes stream(length);
  Require(compress2(stream.data(), &length, data, uLong(size), 1) == Z_OK);
  stream.resize(length);
  return WithHeader(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One reader for the readings of this input, so that a finding replays
  // from its input alone.
  TSaveReader shared;
  ReadFile(shared, data, size);

  const std::uint32_t adler = Adler(data, size);
  const Bytes stored = StoredSave(data, size, adler);
  const Reading asBody = ReadFile(shared, stored.data(), stored.size());
  const Bytes compressed = CompressedSave(data, size);
  Require(Same(ReadFile(shared, compressed.data(), compressed.size()), asBody));

  // The checksum is reached by the read at whose end the stream ends; with
  // a wrong one, that read fails instead, and the fields it would have
  // stored stay unset.
  const Bytes damaged = StoredSave(data, size, ~adler);
  const Reading wrongSum = ReadFile(shared, damaged.data(), damaged.size());
  if (!Same(wrongSum, asBody)) Require(!wrongSum.Complete && Within(wrongSum.Record, asBody.Record));

  fuzzing::RequireParallelLoadMatches({Bytes(data, data + size), stored, compressed, damaged});

  // File names come from the directory listing in their native units (bytes
  // on Linux, UTF-16 on Windows), valid Unicode or not.
  using TUnit = platform::TNativeString::value_type;
  platform::TNativeString name(std::min<std::size_t>(size / sizeof(TUnit), 255), TUnit{});
  std::memcpy(name.data(), data, name.size() * sizeof(TUnit));
  g_sink = platform::ToUtf8(platform::DisplayName(name)).size();
  return 0;
}
