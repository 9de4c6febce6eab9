// The zlib stream's Adler-32 trailer counts wherever the reading reaches it,
// at the end of any read, and however the input arrives in pieces.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/NativeNames.h"
#include "SaveWriter.h"
#include "savedata/SaveReader.h"

using savewriter::Bytes;

namespace {

// A save whose every field is present, with blocks longer than their fields,
// so that skipped bytes are part of the stream too.
savewriter::SaveContent Sample() {
  savewriter::SaveContent save = savewriter::FullSampleSave();
  save.Screenshot->Trailing = 5;
  save.ProgressSize = 20;
  save.ProgressWritten = 20;
  return save;
}

// A zlib stream of the first n body bytes; with a wrong trailer on request.
Bytes Stream(const Bytes& body, std::size_t n, bool wrongChecksum) {
  Bytes stream = savewriter::Compress(Bytes(body.begin(), body.begin() + std::ptrdiff_t(n)));
  if (wrongChecksum) stream.back() ^= 0x01;
  return stream;
}

// Hands out its bytes at most piece bytes at a time.
class PieceSource final : public platform::TByteSource {
 public:
  PieceSource(const Bytes& data, std::size_t piece) : data_(data), piece_(piece) {}
  std::int64_t Read(void* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, piece_, data_.size() - offset_});
    std::copy_n(data_.begin() + std::ptrdiff_t(offset_), n, static_cast<std::uint8_t*>(buffer));
    offset_ += n;
    return std::int64_t(n);
  }

 private:
  const Bytes& data_;
  std::size_t piece_;
  std::size_t offset_ = 0;
};

// Everything a reading leaves, as one comparable text.
std::string Describe(const TVordaSave& record, bool complete) {
  char text[256];
  const platform::TBitmap* screenshot = record.Screenshot.get();
  std::snprintf(
      text, sizeof text, "name %zu units, stamp %llu, world '%s', screenshot %s %dx%d %08lx, play %llu, chapter %u, %s",
      record.Name.size(), static_cast<unsigned long long>(record.DateTime.Value()), record.World.c_str(),
      screenshot ? (screenshot->TopDown() ? "top-down" : "bottom-up") : "none", screenshot ? screenshot->Width() : 0,
      screenshot ? screenshot->Height() : 0, screenshot ? crc32_z(0, screenshot->Pixels(), screenshot->Size()) : 0ul,
      static_cast<unsigned long long>(record.PlayTime), unsigned(record.Chapter), complete ? "complete" : "failed");
  return std::string(text) + " " + std::string(record.Name.begin(), record.Name.end());
}

std::string ReadStream(TSaveReader& reader, const Bytes& stream, std::size_t piece) {
  PieceSource source(stream, piece);
  TVordaSave record(Native("x.save"));
  const bool complete = reader.ReadBody(source, record);
  return Describe(record, complete);
}

std::string ReadStream(const Bytes& stream, std::size_t piece) {
  TSaveReader reader;
  return ReadStream(reader, stream, piece);
}

// Pieces as a file gives them: the small streams below arrive whole.
constexpr std::size_t kFilePiece = TInflateReader::kInputPiece;

TEST(Checksum, WrongTrailerFailsTheReadThatReachesIt) {
  // A stream cut after n body bytes ends at the end of the read that needs
  // byte n - 1, if any read ends there. A wrong trailer must fail that read,
  // which leaves what a stream one byte shorter leaves; reads that end
  // earlier never reach the trailer.
  const Bytes body = savewriter::BuildBody(Sample());
  for (std::size_t n = 1; n <= body.size(); ++n) {
    SCOPED_TRACE("body cut after " + std::to_string(n) + " bytes");
    EXPECT_EQ(ReadStream(Stream(body, n, true), kFilePiece), ReadStream(Stream(body, n - 1, false), kFilePiece));
  }
  EXPECT_NE(ReadStream(Stream(body, body.size(), false), kFilePiece).find("chapter 7, complete"), std::string::npos);
}

TEST(Checksum, LargeScreenshotWithTheTrailerRightAfterTheProgressBlock) {
  // Noise pixels make a stream of several input pieces and many inflate
  // calls, all of whose output the checksum covers.
  savewriter::SaveContent save = Sample();
  save.Screenshot->Width = 256;
  save.Screenshot->Height = 200;
  save.Screenshot->Pixels = savewriter::GradientPixels(256, 200, 3);
  std::uint32_t state = 1;
  for (std::uint8_t& byte : save.Screenshot->Pixels) byte = std::uint8_t((state = state * 1103515245u + 12345u) >> 16);
  const Bytes body = savewriter::BuildBody(save);
  ASSERT_GT(Stream(body, body.size(), false).size(), 3 * kFilePiece);
  const std::string good = ReadStream(Stream(body, body.size(), false), kFilePiece);
  const std::string bad = ReadStream(Stream(body, body.size(), true), kFilePiece);
  EXPECT_NE(good.find("chapter 7, complete"), std::string::npos) << good;
  EXPECT_NE(bad.find("256x200"), std::string::npos) << bad;
  EXPECT_NE(bad.find("chapter 0, failed"), std::string::npos) << bad;
}

class ChecksumByPiece : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ChecksumByPiece, HowTheInputArrivesChangesNothing) {
  // A read that has all its bytes still goes on through what follows them
  // up to the next byte of the stream, pulling input as it needs, so a wrong
  // trailer right after it fails it however the input is split: every
  // reading is the one of the whole stream in one piece.
  const std::size_t piece = GetParam();
  const Bytes body = savewriter::BuildBody(Sample());
  for (std::size_t n = 1; n <= body.size(); ++n) {
    SCOPED_TRACE("body cut after " + std::to_string(n) + " bytes");
    for (const bool wrong : {false, true})
      EXPECT_EQ(ReadStream(Stream(body, n, wrong), piece), ReadStream(Stream(body, n, wrong), kFilePiece)) << wrong;
  }
}

TEST_P(ChecksumByPiece, TrailerIsNeverReachedWhenTheBodyGoesOn) {
  savewriter::SaveContent save = Sample();
  save.Tail = Bytes(3000, 0x21);
  const Bytes body = savewriter::BuildBody(save);
  const std::string read = ReadStream(Stream(body, body.size(), true), GetParam());
  EXPECT_NE(read.find("chapter 7, complete"), std::string::npos) << read;
}

// 1 to 5 bytes split the four-byte trailer over pieces in every way.
INSTANTIATE_TEST_SUITE_P(Pieces, ChecksumByPiece, ::testing::Values(1, 2, 3, 4, 5, 7, 4096));

// A zlib stream of body in stored blocks, so that its length is known to the
// byte: the zlib header, blocks of at most 65535 bytes behind 5-byte heads,
// the trailer.
Bytes StoredStream(const Bytes& body, bool wrongChecksum) {
  Bytes stream{0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(body.size() - at, 65535);
    const std::uint8_t head[] = {std::uint8_t(at + n == body.size()), std::uint8_t(n), std::uint8_t(n >> 8),
                                 std::uint8_t(~n), std::uint8_t(~n >> 8)};
    stream.insert(stream.end(), std::begin(head), std::end(head));
    stream.insert(stream.end(), body.begin() + std::ptrdiff_t(at), body.begin() + std::ptrdiff_t(at + n));
    at += n;
  } while (at < body.size());
  std::uint32_t adler = std::uint32_t(adler32_z(adler32_z(0, nullptr, 0), body.data(), body.size()));
  if (wrongChecksum) adler ^= 0x00010000;
  for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(std::uint8_t(adler >> shift));
  return stream;
}

// Sample() with its screenshot block padded so that the stored stream of
// its body, which ends right after the progress block, is length bytes long.
Bytes BodyOfStreamLength(std::size_t length) {
  savewriter::SaveContent save = Sample();
  const std::size_t unpadded = savewriter::BuildBody(save).size();
  for (std::size_t size = unpadded;; ++size) {
    const std::size_t blocks = (size + 65534) / 65535;
    if (2 + 5 * blocks + size + 4 == length) {
      save.Screenshot->Trailing += size - unpadded;
      return savewriter::BuildBody(save);
    }
  }
}

class TrailerAtAPieceEnd : public ::testing::TestWithParam<std::size_t> {};

TEST_P(TrailerAtAPieceEnd, SameVerdictWhereverTheInputPieceEnds) {
  // The file is read in pieces of 64 KiB from the body's start; around each
  // multiple of that the trailer lies in the first piece, straddles both or
  // lies wholly in the next. The stream ends right after the progress block,
  // so its trailer is reached: a wrong one fails the progress block alone.
  const std::size_t length = GetParam();
  const Bytes body = BodyOfStreamLength(length);
  for (const bool wrong : {false, true}) {
    SCOPED_TRACE(wrong ? "wrong trailer" : "right trailer");
    const Bytes stream = StoredStream(body, wrong);
    ASSERT_EQ(stream.size(), length);
    const Bytes file = savewriter::BuildFile(stream);
    TVordaSave record(Native("x.save"));
    const bool complete = ReadSaveBytes(file.data(), file.size(), record);
    const std::string read = Describe(record, complete);
    EXPECT_NE(read.find("screenshot top-down 3x2"), std::string::npos) << read;
    EXPECT_NE(read.find(wrong ? "play 0, chapter 0, failed" : "play 93784, chapter 7, complete"), std::string::npos)
        << read;
  }
}

INSTANTIATE_TEST_SUITE_P(StreamLengths, TrailerAtAPieceEnd,
                         ::testing::Values(65530, 65535, 65536, 65537, 65538, 65539, 65540, 65541, 65542, 65546, 131071,
                                           131072, 131073, 131075, 131076, 131077));

TEST(SaveReaderReuse, EachFileReadsAsWithAReaderOfItsOwn) {
  // Whatever one file leaves in the shared inflater (a broken stream, a
  // wrong trailer, a stream stopped early) must not reach the next file.
  savewriter::SaveContent tailed = Sample();
  tailed.Tail = Bytes(70000, 0x42);
  const Bytes body = savewriter::BuildBody(Sample());
  const Bytes tailedBody = savewriter::BuildBody(tailed);
  std::vector<Bytes> streams;
  for (std::size_t n = 0; n <= body.size(); n += 7) {
    streams.push_back(Stream(body, n, true));
    streams.push_back(Stream(tailedBody, tailedBody.size(), false));
    streams.push_back(Stream(body, n, false));
    streams.push_back(Bytes(40, 0x99));  // not zlib at all
    streams.push_back(Stream(body, body.size(), false));
  }
  TSaveReader shared;
  for (std::size_t i = 0; i < streams.size(); ++i) {
    SCOPED_TRACE("stream " + std::to_string(i));
    EXPECT_EQ(ReadStream(shared, streams[i], kFilePiece), ReadStream(streams[i], kFilePiece));
  }
}

}  // namespace
