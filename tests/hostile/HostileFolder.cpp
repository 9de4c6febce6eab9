#include "HostileFolder.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "Bomb.h"
#include "SaveWriter.h"
#include "savedata/SaveReader.h"

namespace fs = std::filesystem;
using savewriter::Bytes;
using savewriter::ByteWriter;
using savewriter::SaveContent;

namespace hostile {

namespace {

constexpr std::uint64_t kStamp = 134179745660000000ull;  // 2026-03-14 15:09:26 UTC
constexpr std::uint32_t kBombZeroMiB = 4096;             // 4 GiB inflated

// U+FFFD in UTF-8: what the lister shows for a byte that is not UTF-8.
const std::string kReplacement = "\xEF\xBF\xBD";

SaveContent FullSave() { return savewriter::FullSampleSave(); }

std::uint32_t Crc(const Bytes& bytes) { return std::uint32_t(crc32_z(0, bytes.data(), bytes.size())); }

// CRC-32 of n zero bytes, by doubling, without touching n bytes.
std::uint32_t ZeroCrc(std::uint64_t n) {
  const std::uint8_t zero = 0;
  uLong result = 0;
  uLong power = crc32_z(0, &zero, 1);
  std::uint64_t powerLength = 1;
  for (; n; n >>= 1) {
    if (n & 1) result = crc32_combine64(result, power, z_off64_t(powerLength));
    power = crc32_combine64(power, power, z_off64_t(powerLength));
    powerLength *= 2;
  }
  return std::uint32_t(result);
}

// What the viewer keeps of a file that fails at the screenshot block: the
// name, the time stamp and the world of FullSave().
Record ThroughWorld(std::string file) {
  Record r;
  r.File = std::move(file);
  r.Name = "Harbour";
  r.DateTime = kStamp;
  r.World = "Norrhall";
  return r;
}

Record Complete(std::string file) {
  Record r = ThroughWorld(std::move(file));
  r.Screenshot = ScreenshotRecord{3, 2, Crc(savewriter::GradientPixels(3, 2, 5))};
  r.PlayTime = 93784;
  r.Chapter = 7;
  return r;
}

Record OnlyName(std::string file) {
  Record r;
  r.File = std::move(file);
  return r;
}

// The body of FullSave() up to and including the stated screenshot length.
Bytes BodyUpToScreenshotSize(std::uint32_t screenshotSize) {
  ByteWriter w;
  w.U32(0x00020001).U16(14).Utf16(u"Harbour").Fill(16, 0x11).U64(kStamp).U16(8).Raw(std::string("Norrhall"));
  w.U32(screenshotSize);
  return w.Data();
}

// A 55-byte screenshot head.
Bytes ScreenshotHead(std::int32_t width, std::int32_t height, std::uint32_t pixelDataSize) {
  ByteWriter w;
  w.Fill(11, 0x22).I32(width).I32(height).Fill(24, 0x33).U32(pixelDataSize).Fill(8, 0x44);
  return w.Data();
}

void Write(const fs::path& path, const Bytes& bytes) { savewriter::WriteFile(path, bytes); }

// The screenshot of the bomb at the limit: as large as fits in one block of
// the largest length the reader accepts, so that the reader fills both the
// block and the bitmap.
constexpr std::int32_t kBombWidth = 8192;
constexpr std::int32_t kBombHeight = 8191;
constexpr std::uint32_t kBombPixels = std::uint32_t(kBombWidth) * kBombHeight * 4;
static_assert(55 + std::uint64_t(kBombPixels) <= kMaxBlockSize);

Bytes Compressed(const Bytes& body) { return savewriter::Compress(body); }

// body compressed with a preset dictionary, which the stream's header then
// announces and no save reader can supply.
Bytes CompressedWithDictionary(const Bytes& body, const std::string& dictionary) {
  z_stream stream{};
  if (deflateInit(&stream, 6) != Z_OK) throw std::runtime_error("deflateInit");
  deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()), uInt(dictionary.size()));
  Bytes out(deflateBound(&stream, uLong(body.size())));
  stream.next_in = const_cast<Bytef*>(body.data());
  stream.avail_in = uInt(body.size());
  stream.next_out = out.data();
  stream.avail_out = uInt(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.erase(out.begin() + (stream.next_out - out.data()), out.end());
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

void SymlinkTo(const fs::path& target, const fs::path& link) { fs::create_symlink(target, link); }

}  // namespace

void PrintTo(const Record& r, std::ostream* out) {
  *out << "{file=\"" << r.File << "\" name=\"" << r.Name << "\" date_time=" << r.DateTime << " world=\"" << r.World
       << "\" screenshot=";
  if (r.Screenshot)
    *out << r.Screenshot->Width << "x" << r.Screenshot->Height << " crc " << r.Screenshot->PixelsCrc32;
  else
    *out << "none";
  *out << " play_time=" << r.PlayTime << " chapter=" << r.Chapter << "}";
}

void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.Label; }

std::vector<Entry> HostileEntries() {
  std::vector<Entry> entries;
  const auto add = [&](std::string label, std::vector<Record> expected, std::function<void(const fs::path&)> make,
                       bool needsPermissions = false) {
    entries.push_back({std::move(label), std::move(expected), needsPermissions, std::move(make)});
  };

  // Opening a FIFO for reading waits for a writer unless told not to.
  add("fifo", {OnlyName("x.save")}, [](const fs::path& dir) {
    if (mkfifo((dir / "x.save").c_str(), 0644) != 0) throw std::runtime_error("mkfifo");
  });
  // Endless devices: reading them as a stream would never end.
  add("link_to_dev_zero", {OnlyName("zero.save")},
      [](const fs::path& dir) { SymlinkTo("/dev/zero", dir / "zero.save"); });
  add("link_to_dev_urandom", {OnlyName("urandom.save")},
      [](const fs::path& dir) { SymlinkTo("/dev/urandom", dir / "urandom.save"); });
  add("link_loop", {OnlyName("loop-a.save"), OnlyName("loop-b.save")}, [](const fs::path& dir) {
    SymlinkTo("loop-b.save", dir / "loop-a.save");
    SymlinkTo("loop-a.save", dir / "loop-b.save");
  });
  add("dangling_link", {OnlyName("dangling.save")},
      [](const fs::path& dir) { SymlinkTo("no-such-file", dir / "dangling.save"); });
  add("directory", {OnlyName("folder.save")}, [](const fs::path& dir) {
    fs::create_directory(dir / "folder.save");
    Write(dir / "folder.save" / "inner.save", savewriter::BuildSave(FullSave()));
  });
  add(
      "unreadable_file", {OnlyName("locked.save")},
      [](const fs::path& dir) {
        Write(dir / "locked.save", savewriter::BuildSave(FullSave()));
        fs::permissions(dir / "locked.save", fs::perms::none);
      },
      true);

  // 4 GiB of zeros in about 4 MB, claimed by a screenshot length just under
  // 4 GiB: refused at the claim, before anything is inflated.
  add("bomb_4_GiB_behind_a_length_above_the_limit", {ThroughWorld("bomb-4g.save")}, [](const fs::path& dir) {
    Write(dir / "bomb-4g.save", savewriter::BuildFile(ZeroBomb(BodyUpToScreenshotSize(0xFFFFFF00u), kBombZeroMiB)));
  });
  // The same bomb behind a length the reader accepts: it inflates no more than
  // the block, fills a screenshot of 8192 x 8191 and fails at the progress
  // length, which the zeros make 0.
  add(kBombAtLimit, {[] {
        Record r = ThroughWorld("bomb-limit.save");
        r.Screenshot = ScreenshotRecord{kBombWidth, kBombHeight, ZeroCrc(kBombPixels)};
        return r;
      }()},
      [](const fs::path& dir) {
        Bytes start = BodyUpToScreenshotSize(kMaxBlockSize);
        const Bytes head = ScreenshotHead(kBombWidth, kBombHeight, kBombPixels);
        start.insert(start.end(), head.begin(), head.end());
        Write(dir / "bomb-limit.save", savewriter::BuildFile(ZeroBomb(start, kBombZeroMiB)));
      });
  // 100000 x 100000 pixels need 40 GB, more than any bitmap may have: no
  // screenshot, and the reading goes on to the progress values.
  add("dimensions_100000_by_100000", {[] {
        Record r = Complete("dimensions.save");
        r.Screenshot.reset();
        return r;
      }()},
      [](const fs::path& dir) {
        SaveContent s = FullSave();
        s.Screenshot->Width = 100000;
        s.Screenshot->Height = 100000;
        s.Screenshot->PixelDataSize = 0xFFFFFFFFu;
        Write(dir / "dimensions.save", savewriter::BuildSave(s));
      });
  // A screenshot length of 2^32 - 1 in a stream that ends 65 bytes later.
  add("screenshot_length_2_pow_32_minus_1_short_stream", {ThroughWorld("short-stream.save")}, [](const fs::path& dir) {
    Bytes body = BodyUpToScreenshotSize(0xFFFFFFFFu);
    const Bytes head = ScreenshotHead(3, 2, 24);
    body.insert(body.end(), head.begin(), head.end());
    body.resize(body.size() + 10, 0x5A);
    Write(dir / "short-stream.save", savewriter::BuildFile(Compressed(body)));
  });
  add("zlib_header_asks_for_a_preset_dictionary", {OnlyName("dictionary.save")}, [](const fs::path& dir) {
    const Bytes body = savewriter::BuildBody(FullSave());
    Write(dir / "dictionary.save", savewriter::BuildFile(CompressedWithDictionary(body, "Norrhall Harbour")));
  });
  // Names are kept as the bytes the folder holds, so these files open and
  // read in full; only their display shows U+FFFD.
  add("names_not_valid_utf8",
      {Complete(kReplacement + kReplacement + " bad.save"), Complete("caf" + kReplacement + ".save")},
      [](const fs::path& dir) {
        Write(dir / "\xFF\xFE bad.save", savewriter::BuildSave(FullSave()));
        Write(dir / "caf\xE9.save", savewriter::BuildSave(FullSave()));
      });
  return entries;
}

std::vector<Record> ParseListing(const std::string& json) {
  std::vector<Record> records;
  for (const auto& item : nlohmann::json::parse(json)) {
    Record r;
    r.File = item.at("file").get<std::string>();
    r.Name = item.at("name").get<std::string>();
    r.DateTime = item.at("date_time").get<std::uint64_t>();
    r.World = item.at("world").get<std::string>();
    const auto& screenshot = item.at("screenshot");
    if (!screenshot.is_null())
      r.Screenshot =
          ScreenshotRecord{screenshot.at("width").get<std::int32_t>(), screenshot.at("height").get<std::int64_t>(),
                           screenshot.at("pixels_crc32").get<std::uint32_t>()};
    r.PlayTime = item.at("play_time").get<std::uint64_t>();
    r.Chapter = item.at("chapter").get<std::uint32_t>();
    records.push_back(std::move(r));
  }
  return SortedByFile(std::move(records));
}

std::vector<Record> SortedByFile(std::vector<Record> records) {
  std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.File < b.File; });
  return records;
}

std::string ListerPath() { return PELLOMAR_CLI_PATH; }

}  // namespace hostile
