// The files a limit reads: each save's prefix found by walking its body once.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BareLimit.h"
#include "platform/files.h"

namespace bench {

namespace {

std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Walks a body field by field to find where its progress block ends. Used
// once per file before timing, so its speed does not matter.
class BodyWalker {
 public:
  // When inflateInit fails, ok_ stays false and every Read returns false. The descriptor stays the
  // caller's to close.
  explicit BodyWalker(int fd) : fd_(fd) { ok_ = inflateInit(&stream_) == Z_OK; }
  ~BodyWalker() {
    if (ok_) inflateEnd(&stream_);
  }
  // Fills out with exactly size bytes or returns false. Input not yet used stays in stream_ for
  // the next call, so a field may straddle two input pieces.
  bool Read(void* out, std::size_t size) {
    stream_.next_out = static_cast<Bytef*>(out);
    stream_.avail_out = uInt(size);
    while (ok_ && stream_.avail_out > 0) {
      if (stream_.avail_in == 0) {
        const ssize_t got = ::read(fd_, input_, sizeof input_);
        if (got <= 0) return false;
        stream_.next_in = input_;
        stream_.avail_in = uInt(got);
      }
      const int status = inflate(&stream_, Z_NO_FLUSH);
      // The stream's end is accepted only when it arrives with the last byte asked for.
      if (status != Z_OK && status != Z_BUF_ERROR && !(status == Z_STREAM_END && stream_.avail_out == 0)) return false;
      if (status == Z_STREAM_END) break;
    }
    position_ += size;
    return ok_ && stream_.avail_out == 0;
  }
  // Compressed data cannot be seeked over, so skipped bytes are inflated into scratch: 40000 go as
  // 16384, 16384 and 7232.
  bool Skip(std::size_t size) {
    std::uint8_t scratch[16384];
    while (size > 0) {
      const std::size_t n = size < sizeof scratch ? size : sizeof scratch;
      if (!Read(scratch, n)) return false;
      size -= n;
    }
    return true;
  }
  std::size_t Position() const { return position_; }

 private:
  int fd_;
  z_stream stream_{};
  bool ok_ = false;
  Bytef input_[16384];
  std::size_t position_ = 0;
};

std::size_t FindPrefix(const std::string& path) {
  const int fd = OpenBody(path);
  if (fd < 0) return 0;
  BodyWalker body(fd);
  std::uint8_t lead[6], stamp[26], size[4];
  // Each length must be read before its block is skipped, and && keeps that order. The first
  // length is rounded down to even, so 7 skips 6. Lengths 4, 10, 100 and 50 give 6 + 4 + 26 + 10 +
  // 4 + 100 + 4 + 50 = 204.
  bool ok = body.Read(lead, sizeof lead) && body.Skip((std::size_t(lead[4]) | std::size_t(lead[5]) << 8) / 2 * 2) &&
            body.Read(stamp, sizeof stamp) && body.Skip(std::size_t(stamp[24]) | std::size_t(stamp[25]) << 8) &&
            body.Read(size, sizeof size) && body.Skip(U32(size)) && body.Read(size, sizeof size) &&
            body.Skip(U32(size));
  // A finished walk has passed at least 40 bytes, so 0 can only mean failure, and ListPrefixes
  // drops such files.
  const std::size_t prefix = ok ? body.Position() : 0;
  ::close(fd);
  return prefix;
}

}  // namespace

std::vector<PrefixFile> ListPrefixes(const std::string& dir) {
  std::vector<PrefixFile> files;
  platform::TFileFinder finder(dir, ".save");
  std::string name;
  while (finder.Next(name)) {
    PrefixFile file{dir + name, 0};
    file.Prefix = FindPrefix(file.Path);
    if (file.Prefix > 0) files.push_back(std::move(file));
  }
  return files;
}

}  // namespace bench
