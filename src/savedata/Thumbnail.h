// A screenshot made small for a file manager's thumbnail: one rule for the
// Linux thumbnailer and the Windows shell's thumbnail handler.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {
class TBitmap;
}

namespace thumbnail {

// An 8-bit RGB picture, rows top row first, three bytes a pixel.
struct TRgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;
};

// The size a picture of width x height takes in a square of maxSide pixels:
// the same when it fits already (never enlarged), else shrunk so that its
// longer side is maxSide, its aspect ratio unchanged and neither side below 1.
struct TThumbnailSize {
  int Width = 0;
  int Height = 0;
  bool operator==(const TThumbnailSize&) const = default;
};
TThumbnailSize FitInto(int width, int height, int maxSide);

// The bitmap the right way up (whichever way its rows run), its fourth byte
// dropped, shrunk to FitInto(..., maxSide). Each thumbnail pixel is the
// average of the screenshot area it covers, weighted by how much of each
// screenshot pixel lies in it, so that fine detail neither flickers nor
// aliases.
TRgbImage MakeThumbnail(const platform::TBitmap& bitmap, int maxSide);

}  // namespace thumbnail
