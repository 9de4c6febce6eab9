// libFuzzer target: reads one save file from memory and uses every field of
// the record the way the viewer does.
//
// Each input is read twice: once as a whole save file (header, body offset,
// zlib stream), and once as a decompressed body wrapped in stored deflate
// blocks. Mutations of a compressed stream rarely get past the inflater, so
// the second reading is what lets the fuzzer reach the body's fields directly.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/native.h"
#include "savedata/SaveReader.h"
#include "text/Utf8.h"

namespace {

// A broken invariant aborts, which the fuzzer reports as a finding.
void Require(bool condition) {
  if (!condition) std::abort();
}

volatile std::uint64_t g_sink;

void UseRecord(const TVordaSave& record) {
  std::uint64_t sum = record.PlayTime + record.Chapter + record.DateTime.Value();
  sum += text::ToUtf8(record.Name).size();
  sum += text::ToUtf8(platform::AnsiToDisplay(record.World)).size();
  if (const platform::TBitmap* shot = record.Screenshot.get()) {
    Require(shot->Width() > 0 && shot->Height() > 0);
    Require(shot->Stride() == std::size_t(shot->Width()) * 4);
    Require(shot->Size() == shot->Stride() * std::size_t(shot->Height()));
    Require(shot->Size() <= platform::TBitmap::kMaxSize);
    // The first and the last byte prove the whole pixel memory is there
    // (the address sanitizer checks both) without making every page of a
    // large bitmap resident.
    sum += shot->Pixels()[0] + shot->Pixels()[shot->Size() - 1];
  }
  g_sink = sum;
}

void Read(const std::uint8_t* data, std::size_t size) {
  TVordaSave record("fuzz.save");
  savedata::ReadSaveBytes(data, size, record);
  UseRecord(record);
}

// A save file whose body is data, stored uncompressed in a zlib stream:
// the 28-byte header pointing at offset 28, the zlib header, stored blocks of
// at most 65535 bytes, and the Adler-32 trailer.
std::vector<std::uint8_t> StoredSave(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file(28, 0);
  file[16] = 28;
  file.push_back(0x78);
  file.push_back(0x01);
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(size - at, 65535);
    const bool last = at + n == size;
    file.push_back(last ? 1 : 0);
    file.push_back(std::uint8_t(n));
    file.push_back(std::uint8_t(n >> 8));
    file.push_back(std::uint8_t(~n));
    file.push_back(std::uint8_t(~n >> 8));
    file.insert(file.end(), data + at, data + at + n);
    at += n;
  } while (at < size);
  const uLong adler = adler32_z(adler32_z(0, nullptr, 0), data, size);
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(std::uint8_t(adler >> shift));
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Read(data, size);
  const std::vector<std::uint8_t> stored = StoredSave(data, size);
  Read(stored.data(), stored.size());
  // File names come from the directory listing as bytes, valid UTF-8 or not.
  const std::string name(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 255));
  g_sink = text::ToUtf8(platform::DisplayName(name)).size();
  return 0;
}
