/*
 * Turns raw fuzzer input into a case, and a case into a zlib stream that may be damaged. Decode
 * reads the fields in a fixed order and folds each limited one into its range; Encode writes the
 * same order with the folds undone, so a change to one must be mirrored in the other. BuildBody
 * lays the fields out as a save body, Compress deflates that body and Damage alters the result.
 * Noise is seeded from the case's own fields, so a case replays without outside state.
 */
#include "FieldCase.h"

#include <zlib.h>

#include <algorithm>

namespace fuzzcase {

namespace {

// Little-endian fields from the input; zeros once it is used up.
class TTake {
 public:
  TTake(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // The first byte taken is the lowest: 0x34 then 0x12 gives 0x1234. Input that ends inside a
  // field leaves its high bytes zero, so an input of any length decodes.
  std::uint64_t Bytes(int n) {
    std::uint64_t value = 0;
    for (int i = 0; i < n; ++i) value |= std::uint64_t(at_ < size_ ? data_[at_++] : 0) << (8 * i);
    return value;
  }
  std::uint8_t U8() { return std::uint8_t(Bytes(1)); }
  std::uint16_t U16() { return std::uint16_t(Bytes(2)); }
  std::uint32_t U32() { return std::uint32_t(Bytes(4)); }
  std::uint64_t U64() { return Bytes(8); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

class TPut {
 public:
  TPut& Le(std::uint64_t value, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back(std::uint8_t(value >> (8 * i)));
    return *this;
  }
  TPut& U8(std::uint64_t v) { return Le(v, 1); }
  TPut& U16(std::uint64_t v) { return Le(v, 2); }
  TPut& U32(std::uint64_t v) { return Le(v, 4); }
  TPut& U64(std::uint64_t v) { return Le(v, 8); }
  TPut& Fill(std::size_t n, std::uint8_t v) {
    bytes_.insert(bytes_.end(), n, v);
    return *this;
  }
  fuzzcase::Bytes& Data() { return bytes_; }

 private:
  fuzzcase::Bytes bytes_;
};

// Indexed by a flush's Kind, which Decode keeps below 4. Reordering the entries changes what
// existing seeds mean.
constexpr int kFlushKinds[] = {Z_PARTIAL_FLUSH, Z_SYNC_FLUSH, Z_FULL_FLUSH, Z_BLOCK};
constexpr std::uint32_t kMaxReadSize = 200000;

// A repeatable run of pseudo-random values.
class TNoise {
 public:
  // The added constant gives seed 0 a non-zero start; from a zero state the shifts and xors in
  // Next would give zeros for ever.
  explicit TNoise(std::uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  std::uint32_t state_;
};

// Texts: letters for small patterns, any 16-bit unit (controls, lone
// surrogates, wide letters, marks) for the others.
char16_t NameUnit(std::uint8_t pattern, std::size_t i, TNoise& noise) {
  // Pattern 3 starts at D and reaches A again at i = 23. Only patterns from 128 up draw from the
  // noise.
  if (pattern < 64) return char16_t(u'A' + (i + pattern) % 26);
  if (pattern < 128) return char16_t(0x4E00 + (i * 7 + pattern) % 0x5000);
  return char16_t(noise.Next() >> 16);
}

std::uint8_t WorldByte(std::uint8_t pattern, std::size_t i, TNoise& noise) {
  if (pattern < 64) return std::uint8_t('a' + (i + pattern) % 26);
  if (pattern < 128) return std::uint8_t(0x80 + (i + pattern) % 0x80);
  return std::uint8_t(noise.Next() >> 24);
}

}  // namespace

TCase Decode(const std::uint8_t* data, std::size_t size) {
  TTake in(data, size);
  TCase c;
  c.NameLength = in.U16();
  c.NamePattern = in.U8();
  c.Stamp = in.U64();
  c.WorldLength = in.U16();
  c.WorldPattern = in.U8();
  c.Width = std::int32_t(in.U32());
  c.Height = std::int32_t(in.U32());
  c.PixelDataSize = in.U32();
  // Taking the modulo of the maximum plus one lets the maximum itself occur and leaves values
  // already in range unchanged, which Encode relies on.
  c.PixelsWritten = in.U32() % (kMaxPixelsWritten + 1);
  c.PixelPattern = in.U8();
  c.ScreenshotTrailing = in.U16();
  c.ScreenshotBlockSize = in.U32();
  c.ProgressSize = in.U32();
  c.ProgressWritten = in.U16();
  c.PlayTime = in.U64();
  c.Chapter = in.U32();
  c.TailLength = in.U32() % (kMaxTail + 1);
  c.Level = std::uint8_t(in.U8() % 10);
  // A raw 6 gives 15 and a raw 7 wraps to 9; Encode stores the distance from 9.
  c.WindowBits = std::uint8_t(9 + in.U8() % 7);
  c.MemLevel = std::uint8_t(1 + in.U8() % 9);
  c.Strategy = std::uint8_t(in.U8() % 5);
  const std::uint8_t flags = in.U8();
  c.WrongTrailer = flags & 1;
  c.Cut = flags & 2;
  c.Corrupt = flags & 4;
  c.ReadError = flags & 8;
  c.CutAt = in.U32();
  c.CorruptAt = in.U32();
  c.CorruptXor = in.U8();
  // Xor with 0 would leave the byte as it was, and the case would claim a change that never
  // happened.
  if (c.CorruptXor == 0) c.CorruptXor = 1;
  c.ReadErrorAt = in.U32();
  const std::size_t flushes = in.U8() % (kMaxFlushes + 1);
  for (std::size_t i = 0; i < flushes; ++i) {
    TCase::TFlush flush;
    flush.At = in.U32();
    flush.Kind = std::uint8_t(in.U8() % 4);
    c.Flushes.push_back(flush);
  }
  const std::size_t reads = 1 + in.U8() % kMaxReadSizes;
  for (std::size_t i = 0; i < reads; ++i) c.ReadSizes.push_back(1 + in.U32() % kMaxReadSize);
  return c;
}

// The round trip holds only for values within the ranges Decode gives. Nine flushes, for example,
// would be read back as 9 % 9 = 0, and the fields after the count would shift.
Bytes Encode(const TCase& c) {
  TPut out;
  out.U16(c.NameLength).U8(c.NamePattern).U64(c.Stamp).U16(c.WorldLength).U8(c.WorldPattern);
  out.U32(std::uint32_t(c.Width)).U32(std::uint32_t(c.Height)).U32(c.PixelDataSize).U32(c.PixelsWritten);
  out.U8(c.PixelPattern).U16(c.ScreenshotTrailing).U32(c.ScreenshotBlockSize);
  out.U32(c.ProgressSize).U16(c.ProgressWritten).U64(c.PlayTime).U32(c.Chapter).U32(c.TailLength);
  out.U8(c.Level).U8(c.WindowBits - 9).U8(c.MemLevel - 1).U8(c.Strategy);
  out.U8((c.WrongTrailer ? 1 : 0) | (c.Cut ? 2 : 0) | (c.Corrupt ? 4 : 0) | (c.ReadError ? 8 : 0));
  out.U32(c.CutAt).U32(c.CorruptAt).U8(c.CorruptXor).U32(c.ReadErrorAt);
  out.U8(c.Flushes.size());
  for (const auto& flush : c.Flushes) out.U32(flush.At).U8(flush.Kind);
  // Decode gives at least one read size, so an empty list is written as a single 65536.
  const std::vector<std::uint32_t> sizes = c.ReadSizes.empty() ? std::vector<std::uint32_t>{65536} : c.ReadSizes;
  out.U8(sizes.size() - 1);
  for (const std::uint32_t size : sizes) out.U32(size - 1);
  return out.Data();
}

Bytes BuildBody(const TCase& c) {
  TPut body;
  body.U32(0x00020001).U16(c.NameLength);
  TNoise nameNoise(c.NamePattern);
  // An odd length is stored as it is but filled only to whole units: 5 is followed by two units,
  // four bytes.
  for (std::size_t i = 0; i < c.NameLength / 2u; ++i) body.U16(NameUnit(c.NamePattern, i, nameNoise));
  body.Fill(16, 0x11).U64(c.Stamp).U16(c.WorldLength);
  TNoise worldNoise(c.WorldPattern);
  for (std::size_t i = 0; i < c.WorldLength; ++i) body.U8(WorldByte(c.WorldPattern, i, worldNoise));

  // The 55 bytes are the block's head as written below: 11 + 4 + 4 + 24 + 4 + 8. The pixels and
  // the trailing bytes follow it.
  const std::uint32_t trueScreenshot = 55 + c.PixelsWritten + c.ScreenshotTrailing;
  body.U32(c.ScreenshotBlockSize ? c.ScreenshotBlockSize : trueScreenshot);
  body.Fill(11, 0x22).U32(std::uint32_t(c.Width)).U32(std::uint32_t(c.Height)).Fill(24, 0x33);
  body.U32(c.PixelDataSize).Fill(8, 0x44);
  TNoise pixelNoise(c.PixelPattern);
  // Refers to the vector inside body, so direct appends and body's own calls extend the same bytes
  // in order.
  Bytes& bytes = body.Data();
  if (c.PixelPattern % 2 == 0)
    for (std::uint32_t i = 0; i < c.PixelsWritten; ++i) bytes.push_back(std::uint8_t(pixelNoise.Next() >> 24));
  else
    bytes.insert(bytes.end(), c.PixelsWritten, c.PixelPattern);
  body.Fill(c.ScreenshotTrailing, 0x5A);

  body.U32(c.ProgressSize);
  TPut values;
  values.U64(c.PlayTime).U32(c.Chapter);
  const Bytes& progress = values.Data();
  // Writing 5 bytes gives only the low five of PlayTime; bytes past the twelfth are filler. The
  // stated size is independent, so a larger one makes a reader run on into the tail.
  for (std::size_t i = 0; i < c.ProgressWritten; ++i) bytes.push_back(i < progress.size() ? progress[i] : 0x66);
  TNoise tailNoise(c.TailLength);
  for (std::uint32_t i = 0; i < c.TailLength; ++i) bytes.push_back(std::uint8_t(tailNoise.Next() >> 24));
  return bytes;
}

Bytes Compress(const TCase& c, const Bytes& body) {
  z_stream stream{};
  if (deflateInit2(&stream, c.Level, Z_DEFLATED, c.WindowBits, c.MemLevel, c.Strategy) != Z_OK) return {};
  std::vector<TCase::TFlush> flushes = c.Flushes;
  for (auto& flush : flushes) flush.At = body.empty() ? 0 : std::uint32_t(flush.At % body.size());
  // run computes end - at without a sign, so the offsets must never go backwards. Equal offsets
  // are fine: the second run has no input and only asks for its flush.
  std::sort(flushes.begin(), flushes.end(), [](const auto& a, const auto& b) { return a.At < b.At; });
  Bytes out;
  Bytes piece(64 << 10);
  std::size_t at = 0;
  const auto run = [&](std::size_t end, int flush) {
    stream.next_in = const_cast<Bytef*>(body.data() + at);
    stream.avail_in = uInt(end - at);
    int status;
    // A full output piece may mean more is pending, so deflate is called again. If nothing was, it
    // returns Z_BUF_ERROR, which ends the loop without harming the stream. Z_FINISH repeats until
    // the status is no longer Z_OK.
    do {
      stream.next_out = piece.data();
      stream.avail_out = uInt(piece.size());
      status = deflate(&stream, flush);
      out.insert(out.end(), piece.data(), stream.next_out);
    } while (status == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0 || flush == Z_FINISH));
    at = end;
    return status;
  };
  for (const auto& flush : flushes) run(flush.At, kFlushKinds[flush.Kind]);
  const int status = run(body.size(), Z_FINISH);
  deflateEnd(&stream);
  // Statuses of the earlier runs are not looked at; only a stream finished here is returned.
  if (status != Z_STREAM_END) return {};
  return out;
}

Bytes Damage(const TCase& c, Bytes stream) {
  // An empty stream has no last byte to flip, and its size would be a zero divisor below.
  if (stream.empty()) return stream;
  if (c.WrongTrailer) stream.back() ^= 0xA5;
  if (c.Corrupt) stream[c.CorruptAt % stream.size()] ^= c.CorruptXor;
  // The cut comes last, so the changed byte is chosen from the full length and may be cut off
  // again. A 100-byte stream can keep 0 to 100 bytes.
  if (c.Cut) stream.resize(c.CutAt % (stream.size() + 1));
  return stream;
}

}  // namespace fuzzcase
