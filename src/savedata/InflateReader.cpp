#include "savedata/InflateReader.h"

#include <climits>

namespace savedata {

InflateReader::InflateReader(platform::ByteSource& source)
    : source_(source), input_(new (std::nothrow) Bytef[kInputPiece]) {
  // Window bits 15: the zlib format with its header and Adler-32 trailer.
  ready_ = input_ && inflateInit2(&stream_, 15) == Z_OK;
}

InflateReader::~InflateReader() {
  if (ready_) inflateEnd(&stream_);
}

bool InflateReader::Read(void* out, std::size_t size, std::size_t& produced) {
  produced = 0;
  if (!ready_ || ended_) return size == 0;
  auto* next = static_cast<Bytef*>(out);
  while (produced < size) {
    if (stream_.avail_in == 0) {
      const std::int64_t got = source_.Read(input_.get(), kInputPiece);
      if (got <= 0) {
        ended_ = true;  // the body ends before the data asked for
        return false;
      }
      stream_.next_in = input_.get();
      stream_.avail_in = uInt(got);
    }
    const std::size_t want = size - produced;
    stream_.next_out = next + produced;
    stream_.avail_out = want > UINT_MAX ? UINT_MAX : uInt(want);
    const uInt inBefore = stream_.avail_in;
    const uInt outBefore = stream_.avail_out;
    const int status = inflate(&stream_, Z_NO_FLUSH);
    produced += outBefore - stream_.avail_out;
    if (status == Z_STREAM_END) {
      ended_ = true;
      return produced == size;
    }
    // Z_NEED_DICT asks for a preset dictionary, which no save ever has; the
    // other codes are damaged streams. A wrong checksum is reported here even
    // when the last byte asked for has already arrived.
    if (status != Z_OK && status != Z_BUF_ERROR) {
      ended_ = true;
      return false;
    }
    if (stream_.avail_in == inBefore && stream_.avail_out == outBefore && stream_.avail_in > 0) {
      ended_ = true;  // no progress possible
      return false;
    }
  }
  return true;
}

}  // namespace savedata
