// The 32-bit-per-pixel device-independent bitmap that holds a screenshot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class TBitmap {
 public:
  // The order of the rows in the pixel memory.
  enum class TRowOrder { TopDown, BottomUp };

  // Creates a zero-filled bitmap of width x rows pixels of 4 bytes, its rows
  // in order. Gives null for width <= 0 or above kMaxWidth, rows <= 0, a
  // pixel memory above kMaxSize, or memory that cannot be had: the same sizes
  // on every platform.
  static std::unique_ptr<TBitmap> Create(std::int32_t width, std::int64_t rows, TRowOrder order);
  // The same with the rows and their order as a Windows DIB states them in
  // one height: a negative dibHeight means |dibHeight| rows running top-down,
  // a positive one rows running bottom-up; null for dibHeight == 0.
  static std::unique_ptr<TBitmap> Create(std::int32_t width, std::int64_t dibHeight);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  std::int32_t Width() const { return width_; }
  // Number of rows, without sign.
  std::int32_t Height() const { return height_; }
  bool TopDown() const { return topDown_; }
  // Row stride in bytes (always Width() * kBytesPerPixel).
  std::size_t Stride() const { return std::size_t(width_) * kBytesPerPixel; }
  std::size_t Size() const { return size_; }
  std::uint8_t* Pixels() { return pixels_; }
  const std::uint8_t* Pixels() const { return pixels_; }

  // Blue, green, red and a byte that is not used.
  static constexpr std::size_t kBytesPerPixel = 4;
  // The pixel memory of width x |height| pixels, in 64 bits so that no size
  // a file may claim overflows; 0 for width <= 0 or height 0.
  static constexpr std::uint64_t PixelBytes(std::int32_t width, std::int64_t height) {
    if (width <= 0 || height == 0) return 0;
    const std::uint64_t rows = height < 0 ? std::uint64_t(-height) : std::uint64_t(height);
    return std::uint64_t(width) * rows * kBytesPerPixel;
  }

  // Largest pixel memory a bitmap may have: a signed 32-bit size.
  static constexpr std::size_t kMaxSize = 0x7FFFFFFF;
  // Widest bitmap: a row's bits, width x 32, must fit a signed 32-bit
  // number, as the row stride of a Windows DIB is computed; CreateDIBSection
  // refuses wider bitmaps of more than one row.
  static constexpr std::int32_t kMaxWidth = 0x3FFFFFF;

 private:
  TBitmap(std::int32_t width, std::int32_t height, bool topDown, std::size_t size, std::uint8_t* pixels);

  std::int32_t width_;
  std::int32_t height_;
  bool topDown_;
  std::size_t size_;
  std::uint8_t* pixels_;
};

}  // namespace platform
