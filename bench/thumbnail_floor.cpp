// pellomar-bench-thumbnail-floor SIZE INPUT OUTPUT
//
// The least work a thumbnail of a save can take, as a whole process to time
// beside pellomar-thumbnailer with the same arguments: open the save, inflate
// its body with plain zlib only up to the end of the screenshot's pixels,
// average each thumbnail pixel's box of screenshot pixels in integers, encode
// the PNG once as the thumbnailer does (libpng, no filters, light
// compression) and write it with one open and one write. No checks beyond
// what the work itself needs, no safe replacement of OUTPUT, no C++ streams:
// what is left is the floor that the thumbnailer is measured against.
#include <fcntl.h>
#include <png.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Inflates a file's body on demand, 64 KiB of input at a time, as the
// reader pulls it.
struct Body {
  int Fd = -1;
  z_stream Stream{};
  Bytef Input[65536];

  bool Read(void* out, std::size_t size) {
    Stream.next_out = static_cast<Bytef*>(out);
    Stream.avail_out = uInt(size);
    while (Stream.avail_out > 0) {
      if (Stream.avail_in == 0) {
        const ssize_t got = ::read(Fd, Input, sizeof Input);
        if (got <= 0) return false;
        Stream.next_in = Input;
        Stream.avail_in = uInt(got);
      }
      const int status = inflate(&Stream, Z_NO_FLUSH);
      if (status != Z_OK && !(status == Z_STREAM_END && Stream.avail_out == 0)) return false;
    }
    return true;
  }
  bool Skip(std::size_t size) {
    std::uint8_t scratch[4096];
    while (size > 0) {
      const std::size_t n = std::min(size, sizeof scratch);
      if (!Read(scratch, n)) return false;
      size -= n;
    }
    return true;
  }
};

// Memory for the pixels that costs the fewest page faults: as the program's
// bitmaps, a large one is mapped on its own, on a huge-page boundary, and
// offered huge pages. Never freed: the process ends first.
std::uint8_t* PixelMemory(std::size_t size) {
  constexpr std::size_t kHugePage = std::size_t(2) << 20;
  if (size < kHugePage) return new std::uint8_t[size];
  void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) std::exit(1);
  auto* base = static_cast<std::uint8_t*>(mapped);
  base += (kHugePage - reinterpret_cast<std::uintptr_t>(base) % kHugePage) % kHugePage;
  madvise(base, size / kHugePage * kHugePage, MADV_HUGEPAGE);
  return base;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const int maxSide = std::atoi(argv[1]);
  static Body body;
  body.Fd = ::open(argv[2], O_RDONLY | O_CLOEXEC);
  std::uint8_t header[28];
  if (body.Fd < 0 || ::read(body.Fd, header, sizeof header) != ssize_t(sizeof header) ||
      ::lseek(body.Fd, off_t(U32(header + 16)), SEEK_SET) < 0 || inflateInit(&body.Stream) != Z_OK)
    return 1;
  std::uint8_t lead[6], stamp[26], head[4 + 55];
  if (!body.Read(lead, sizeof lead) || !body.Skip((std::size_t(lead[4]) | std::size_t(lead[5]) << 8) / 2 * 2) ||
      !body.Read(stamp, sizeof stamp) || !body.Skip(std::size_t(stamp[24]) | std::size_t(stamp[25]) << 8) ||
      !body.Read(head, sizeof head))
    return 1;
  const int width = int(U32(head + 4 + 11));
  const int height = int(U32(head + 4 + 15));
  if (width <= 0 || height <= 0) return 1;
  const std::size_t stride = std::size_t(width) * 4;
  std::uint8_t* const pixels = PixelMemory(stride * std::size_t(height));
  if (!body.Read(pixels, stride * std::size_t(height))) return 1;
  inflateEnd(&body.Stream);
  ::close(body.Fd);

  // The thumbnail's size, as the thumbnailer fits it.
  const int longer = std::max(width, height);
  const double scale = longer > maxSide ? double(maxSide) / longer : 1.0;
  const int tw = width == longer ? std::min(width, maxSide) : std::max(1, int(width * scale + 0.5));
  const int th = height == longer ? std::min(height, maxSide) : std::max(1, int(height * scale + 0.5));
  const std::unique_ptr<std::uint8_t[]> rgb(new std::uint8_t[std::size_t(tw) * std::size_t(th) * 3]);
  for (int y = 0; y < th; ++y) {
    const int y0 = int(std::int64_t(y) * height / th);
    const int y1 = std::max(y0 + 1, int(std::int64_t(y + 1) * height / th));
    for (int x = 0; x < tw; ++x) {
      const int x0 = int(std::int64_t(x) * width / tw);
      const int x1 = std::max(x0 + 1, int(std::int64_t(x + 1) * width / tw));
      unsigned sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        const std::uint8_t* p = pixels + std::size_t(sy) * stride + std::size_t(x0) * 4;
        for (int sx = x0; sx < x1; ++sx, p += 4) {
          sum[0] += p[2];
          sum[1] += p[1];
          sum[2] += p[0];
        }
      }
      const unsigned count = unsigned((y1 - y0) * (x1 - x0));
      std::uint8_t* out = rgb.get() + (std::size_t(y) * std::size_t(tw) + std::size_t(x)) * 3;
      for (int c = 0; c < 3; ++c) out[c] = std::uint8_t((sum[c] + count / 2) / count);
    }
  }

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(tw);
  image.height = png_uint_32(th);
  image.format = PNG_FORMAT_RGB;
  image.flags = PNG_IMAGE_FLAG_FAST;
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  const std::unique_ptr<std::uint8_t[]> png(new std::uint8_t[size]);
  if (!png_image_write_to_memory(&image, png.get(), &size, 0, rgb.get(), tw * 3, nullptr)) return 1;
  const int out = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0 || ::write(out, png.get(), size) != ssize_t(size) || ::close(out) != 0) return 1;
  return 0;
}
