#include "savedata/Thumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/bitmap.h"

namespace thumbnail {

namespace {

// The source pixels one target pixel covers along one axis, and the
// fraction of each that lies inside it: the first and last may be partly
// inside, those between wholly. The weights of one span add up to 1.
struct TSpan {
  int First = 0;
  int Last = 0;
  float FirstWeight = 0;
  float InnerWeight = 0;
  float LastWeight = 0;

  float Weight(int source) const { return source == First ? FirstWeight : source == Last ? LastWeight : InnerWeight; }
};

// The spans of the targetLength pixels that sourceLength pixels shrink to.
// Kept per target pixel, not per source pixel, so that a screenshot of
// millions of pixels along one side costs no more memory than its thumbnail.
std::vector<TSpan> AreaSpans(int sourceLength, int targetLength) {
  std::vector<TSpan> spans{std::size_t(targetLength)};
  const double scale = double(sourceLength) / double(targetLength);
  for (int t = 0; t < targetLength; ++t) {
    const double begin = t * scale;
    const double end = t + 1 == targetLength ? double(sourceLength) : (t + 1) * scale;
    TSpan& span = spans[std::size_t(t)];
    span.First = std::min(sourceLength - 1, int(std::floor(begin)));
    span.Last = std::clamp(int(std::ceil(end)) - 1, span.First, sourceLength - 1);
    const auto covered = [&](int s) { return float((std::min(end, s + 1.0) - std::max(begin, double(s))) / scale); };
    span.FirstWeight = covered(span.First);
    span.LastWeight = covered(span.Last);
    span.InnerWeight = float(1.0 / scale);
  }
  return spans;
}

std::uint8_t ToByte(float value) { return std::uint8_t(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

TThumbnailSize FitInto(int width, int height, int maxSide) {
  if (width <= 0 || height <= 0 || maxSide <= 0) return {};
  const int longer = std::max(width, height);
  if (longer <= maxSide) return {width, height};
  const double scale = double(maxSide) / double(longer);
  const auto side = [&](int length) {
    return length == longer ? maxSide : std::clamp(int(std::lround(length * scale)), 1, maxSide);
  };
  return {side(width), side(height)};
}

TRgbImage MakeThumbnail(const platform::TBitmap& bitmap, int maxSide) {
  const TThumbnailSize size = FitInto(bitmap.Width(), bitmap.Height(), maxSide);
  TRgbImage image;
  if (size.Width == 0) return image;
  image.Width = size.Width;
  image.Height = size.Height;
  image.Pixels.resize(std::size_t(size.Width) * std::size_t(size.Height) * 3);

  // Each target row sums its source rows, each shrunk across to the target
  // width first, in floats so that the second step averages unrounded
  // values. A source row on the border of two target rows is shrunk for
  // each; holding one row at a time keeps memory to the thumbnail's width
  // however tall the screenshot. Rows are taken in picture order, so that
  // the picture comes out the right way up.
  const auto across = AreaSpans(bitmap.Width(), size.Width);
  const auto down = AreaSpans(bitmap.Height(), size.Height);
  const std::size_t rowFloats = std::size_t(size.Width) * 3;
  std::vector<float> narrow(rowFloats);
  std::vector<float> sum(rowFloats);
  for (int y = 0; y < size.Height; ++y) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    const TSpan& rows = down[std::size_t(y)];
    for (int row = rows.First; row <= rows.Last; ++row) {
      const int stored = bitmap.TopDown() ? row : bitmap.Height() - 1 - row;
      const std::uint8_t* source = bitmap.Pixels() + std::size_t(stored) * bitmap.Stride();
      for (int x = 0; x < size.Width; ++x) {
        float red = 0, green = 0, blue = 0;
        const TSpan& columns = across[std::size_t(x)];
        for (int column = columns.First; column <= columns.Last; ++column) {
          // Stored blue, green, red; the fourth byte is no part of the picture.
          const std::uint8_t* pixel = source + std::size_t(column) * 4;
          const float weight = columns.Weight(column);
          blue += weight * float(pixel[0]);
          green += weight * float(pixel[1]);
          red += weight * float(pixel[2]);
        }
        narrow[std::size_t(x) * 3] = red;
        narrow[std::size_t(x) * 3 + 1] = green;
        narrow[std::size_t(x) * 3 + 2] = blue;
      }
      for (std::size_t i = 0; i < rowFloats; ++i) sum[i] += rows.Weight(row) * narrow[i];
    }
    std::uint8_t* target = &image.Pixels[std::size_t(y) * rowFloats];
    for (std::size_t i = 0; i < rowFloats; ++i) target[i] = ToByte(sum[i]);
  }
  return image;
}

}  // namespace thumbnail
