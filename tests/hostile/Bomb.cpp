#include "Bomb.h"

#include <zlib.h>

#include <stdexcept>

namespace hostile {

namespace {

constexpr std::size_t kPiece = std::size_t(1) << 20;

class Deflater {
 public:
  Deflater() {
    // Run-length matching is all that zeros need, and it is the fastest.
    if (deflateInit2(&stream_, 9, Z_DEFLATED, 15, 9, Z_RLE) != Z_OK) throw std::runtime_error("deflateInit2");
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Compresses input and flushes fully, so the output ends on a byte
  // boundary with the match history forgotten.
  std::vector<std::uint8_t> Flushed(const std::uint8_t* input, std::size_t size) {
    std::vector<std::uint8_t> out(deflateBound(&stream_, uLong(size)) + 64);
    stream_.next_in = const_cast<Bytef*>(input);
    stream_.avail_in = uInt(size);
    stream_.next_out = out.data();
    stream_.avail_out = uInt(out.size());
    if (deflate(&stream_, Z_FULL_FLUSH) != Z_OK || stream_.avail_in != 0 || stream_.avail_out == 0)
      throw std::runtime_error("deflate");
    out.erase(out.begin() + (stream_.next_out - out.data()), out.end());
    return out;
  }

 private:
  z_stream stream_{};
};

void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::vector<std::uint8_t> ZeroBomb(const std::vector<std::uint8_t>& prefix, std::uint32_t zeroMiB) {
  if (zeroMiB < 3) throw std::invalid_argument("ZeroBomb needs at least 3 MiB of zeros");
  const std::vector<std::uint8_t> zeros(kPiece, 0);
  Deflater deflater;
  std::vector<std::uint8_t> out = deflater.Flushed(prefix.data(), prefix.size());  // with the zlib header
  Append(out, deflater.Flushed(zeros.data(), zeros.size()));
  const std::vector<std::uint8_t> piece = deflater.Flushed(zeros.data(), zeros.size());
  // The assembly rests on the pieces repeating; check it rather than trust it.
  if (deflater.Flushed(zeros.data(), zeros.size()) != piece) throw std::runtime_error("pieces differ");
  out.reserve(out.size() + piece.size() * zeroMiB + 16);
  for (std::uint32_t i = 1; i < zeroMiB; ++i) Append(out, piece);

  // A final empty stored block (byte-aligned after the flush), then the
  // checksum of everything. Zeros leave Adler-32's sum A at 1 and add A to
  // the sum B once per byte.
  Append(out, {0x01, 0x00, 0x00, 0xFF, 0xFF});
  const uLong head = adler32_z(adler32_z(0, nullptr, 0), prefix.data(), prefix.size());
  const z_off64_t zeroBytes = z_off64_t(zeroMiB) * z_off64_t(kPiece);
  const uLong zeroAdler = uLong((std::uint64_t(zeroBytes) % 65521) << 16 | 1);
  const uLong adler = adler32_combine64(head, zeroAdler, zeroBytes);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(adler >> shift));
  return out;
}

}  // namespace hostile
