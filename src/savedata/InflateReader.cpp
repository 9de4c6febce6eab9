#include "savedata/InflateReader.h"

#include <climits>
#include <cstring>
#include <new>

TInflateReader::~TInflateReader() {
  if (initialised_) inflateEnd(&stream_);
}

bool TInflateReader::Start(platform::TByteSource& source) {
  Finish();
  if (!memory_) memory_.reset(new (std::nothrow) Bytef[kInputPiece + kSkipPiece]);
  if (!memory_) return false;
  if (!initialised_) {
    // Window bits 15: the zlib format with its header and Adler-32 trailer.
    initialised_ = inflateInit2(&stream_, 15) == Z_OK;
    if (!initialised_) return false;
  } else if (inflateReset(&stream_) != Z_OK) {
    return false;
  }
  // The trailer is still consumed, but compared in ChecksumMatches instead,
  // with the same verdict at the same read (see there).
  if (inflateValidate(&stream_, 0) != Z_OK) return false;
  stream_.next_in = memory_.get();
  stream_.avail_in = 0;
  check_ = adler32_z(0, nullptr, 0);
  checkBeforeKept_ = check_;
  kept_ = nullptr;
  keptSize_ = 0;
  sizeAfterKept_ = 0;
  pieceSize_ = 0;
  std::memset(lastInput_, 0, sizeof lastInput_);
  source_ = &source;
  ended_ = false;
  return true;
}

void TInflateReader::Finish() {
  source_ = nullptr;
  kept_ = nullptr;
  ended_ = true;
}

bool TInflateReader::Read(void* out, std::size_t size, std::size_t& produced) {
  return Inflate(static_cast<Bytef*>(out), size, produced, false);
}

bool TInflateReader::ReadKept(void* out, std::size_t size, TPieceWatcher* watcher) {
  if (kept_) {
    // Only one kept read is ever deferred; an earlier one is summed now.
    const uLong kept = adler32_z(adler32_z(0, nullptr, 0), kept_, keptSize_);
    check_ =
        adler32_combine(adler32_combine(checkBeforeKept_, kept, z_off_t(keptSize_)), check_, z_off_t(sizeAfterKept_));
  }
  checkBeforeKept_ = check_;
  check_ = adler32_z(0, nullptr, 0);
  kept_ = static_cast<const Bytef*>(out);
  keptSize_ = size;
  sizeAfterKept_ = 0;
  std::size_t produced = 0;
  return Inflate(static_cast<Bytef*>(out), size, produced, true, watcher);
}

bool TInflateReader::Skip(std::size_t size) {
  if (ended_) return size == 0;
  Bytef* scratch = memory_.get() + kInputPiece;
  while (size > 0) {
    const std::size_t piece = size < kSkipPiece ? size : kSkipPiece;
    if (!ReadExact(scratch, piece)) return false;
    size -= piece;
  }
  return true;
}

std::int64_t TInflateReader::Refill() {
  // The piece about to be replaced has been consumed whole; its last bytes
  // may begin the trailer that the next piece ends.
  const std::size_t n = pieceSize_ < sizeof lastInput_ ? pieceSize_ : sizeof lastInput_;
  std::memmove(lastInput_, lastInput_ + n, sizeof lastInput_ - n);
  std::memcpy(lastInput_ + sizeof lastInput_ - n, memory_.get() + pieceSize_ - n, n);
  const std::int64_t got = source_->Read(memory_.get(), kInputPiece);
  pieceSize_ = got > 0 ? std::size_t(got) : 0;
  stream_.next_in = memory_.get();
  stream_.avail_in = uInt(pieceSize_);
  return got;
}

// With its check on, zlib compares the Adler-32 of everything it inflated
// with the trailer once it reaches the trailer, and reports a mismatch in
// place of the end of the stream, from the same inflate call and with the
// same output. Here the same comparison is made at the same moment: only a
// stream that ends calls for it, and a stream's end can come at the end of
// any read, so it cannot be ruled out beforehand.
bool TInflateReader::ChecksumMatches() const {
  uLong whole = check_;
  if (kept_) {
    const uLong kept = adler32_z(adler32_z(0, nullptr, 0), kept_, keptSize_);
    whole =
        adler32_combine(adler32_combine(checkBeforeKept_, kept, z_off_t(keptSize_)), check_, z_off_t(sizeAfterKept_));
  }
  // At the end of a zlib stream, inflate has consumed exactly the stream:
  // its last four input bytes are the big-endian trailer.
  const std::ptrdiff_t consumed = stream_.next_in - memory_.get();
  std::uint32_t trailer = 0;
  for (std::ptrdiff_t i = consumed - 4; i < consumed; ++i)
    trailer = (trailer << 8) | (i >= 0 ? memory_[std::size_t(i)] : lastInput_[std::size_t(4 + i)]);
  return whole == trailer;
}

bool TInflateReader::Inflate(Bytef* out, std::size_t size, std::size_t& produced, bool kept, TPieceWatcher* watcher) {
  produced = 0;
  if (ended_) return size == 0;
  while (produced < size) {
    if (stream_.avail_in == 0) {
      if (Refill() <= 0) {
        ended_ = true;  // the body ends before the data asked for
        return false;
      }
    }
    const std::size_t want = size - produced;
    stream_.next_out = out + produced;
    stream_.avail_out = want > UINT_MAX ? UINT_MAX : uInt(want);
    const uInt inBefore = stream_.avail_in;
    const uInt outBefore = stream_.avail_out;
    const int status = inflate(&stream_, Z_NO_FLUSH);
    const std::size_t made = outBefore - stream_.avail_out;
    if (!kept && made > 0) {
      check_ = adler32_z(check_, out + produced, made);
      if (kept_) sizeAfterKept_ += made;
    }
    if (watcher && made > 0) watcher->Inflated(out + produced, made);
    produced += made;
    if (status == Z_STREAM_END) {
      ended_ = true;
      // A read that comes up short fails whatever the checksum says.
      return produced == size && ChecksumMatches();
    }
    // Z_NEED_DICT asks for a preset dictionary, which no save ever has; the
    // other codes are damaged streams.
    if (status != Z_OK && status != Z_BUF_ERROR) {
      ended_ = true;
      return false;
    }
    if (stream_.avail_in == inBefore && stream_.avail_out == outBefore && stream_.avail_in > 0) {
      ended_ = true;  // no progress possible
      return false;
    }
  }
  return size == 0 || Settle();
}

// A read that got all its bytes from an inflate call that also used up the
// input piece has not yet seen what directly follows them in the stream:
// the end of a block, empty blocks, the end of the stream and its trailer.
// Given more input, inflate goes on through all of that without making any
// output, up to the next byte it would have to produce. That is taken here,
// so a damage or a wrong trailer directly after the bytes of a read fails
// that read wherever the input pieces end: exactly as when the whole body
// is one piece. A body that ends here, or cannot be read further, leaves the
// read as it is; a later read fails for want of input.
bool TInflateReader::Settle() {
  while (stream_.avail_in == 0) {
    if (Refill() <= 0) return true;
    Bytef none = 0;
    stream_.next_out = &none;
    stream_.avail_out = 0;
    const int status = inflate(&stream_, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      ended_ = true;
      return ChecksumMatches();
    }
    if (status != Z_OK && status != Z_BUF_ERROR) {
      ended_ = true;
      return false;
    }
    // Input left over: inflate stopped at the next byte to produce.
  }
  return true;
}
