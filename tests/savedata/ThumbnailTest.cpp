// Shrinking a screenshot to a thumbnail: its size, which way up it comes
// out, and the averaging of the pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "savedata/Thumbnail.h"

namespace thumbnail {
namespace {

struct FitCase {
  const char* Label;
  int Width, Height, MaxSide;
  TThumbnailSize Expected;
};

TEST(Thumbnail, FitsIntoTheSizeAskedForWithItsAspectRatioUnchangedAndNeverEnlarged) {
  const FitCase cases[] = {
      {"wide screenshot", 1920, 1080, 256, {256, 144}},
      {"tall screenshot", 1080, 1920, 256, {144, 256}},
      {"square", 500, 500, 128, {128, 128}},
      {"smaller than the size stays as it is", 100, 50, 256, {100, 50}},
      {"exactly the size stays as it is", 256, 10, 256, {256, 10}},
      {"rounds to the nearest pixel", 1000, 333, 100, {100, 33}},
      {"a thin line keeps one pixel", 100000, 1, 128, {128, 1}},
      {"one pixel asked for", 640, 480, 1, {1, 1}},
      {"no picture", 0, 10, 128, {0, 0}},
  };
  for (const FitCase& c : cases) EXPECT_EQ(FitInto(c.Width, c.Height, c.MaxSide), c.Expected) << c.Label;
}

// A bitmap whose pixels are given in picture order (top row first) as
// {red, green, blue, fourth byte}, stored top-down or bottom-up.
std::unique_ptr<platform::TBitmap> Bitmap(int width, int height, bool topDown,
                                          const std::vector<std::vector<std::uint8_t>>& pixels) {
  auto bitmap = platform::TBitmap::Create(width, topDown ? -height : height);
  for (int y = 0; y < height; ++y) {
    const int stored = topDown ? y : height - 1 - y;
    for (int x = 0; x < width; ++x) {
      const auto& p = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
      std::uint8_t* target = bitmap->Pixels() + std::size_t(stored) * bitmap->Stride() + std::size_t(x) * 4;
      target[0] = p[2];
      target[1] = p[1];
      target[2] = p[0];
      target[3] = p[3];
    }
  }
  return bitmap;
}

TEST(Thumbnail, ComesOutTheRightWayUpAsRgbWithoutTheFourthByte) {
  // Top row red, bottom row blue; the fourth byte holds values that would
  // make the picture transparent or darker if it were taken for alpha.
  const std::vector<std::vector<std::uint8_t>> pixels = {
      {255, 0, 0, 0}, {255, 0, 0, 7}, {0, 0, 255, 0}, {0, 0, 255, 128}};
  for (const bool topDown : {true, false}) {
    const TRgbImage image = MakeThumbnail(*Bitmap(2, 2, topDown, pixels), 64);
    ASSERT_EQ(image.Width, 2);
    ASSERT_EQ(image.Height, 2);
    EXPECT_EQ(image.Pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}))
        << (topDown ? "top-down" : "bottom-up");
  }
}

TEST(Thumbnail, EachPixelIsTheAverageOfTheAreaItCovers) {
  // 4 x 2 pixels to 2 x 1: each target pixel averages a 2 x 2 block.
  const std::vector<std::vector<std::uint8_t>> blocks = {{0, 0, 0, 255},     {100, 0, 0, 255}, {200, 200, 200, 0},
                                                         {200, 200, 200, 0}, {0, 40, 0, 255},  {100, 40, 8, 255},
                                                         {0, 0, 0, 0},       {0, 0, 0, 0}};
  const TRgbImage halved = MakeThumbnail(*Bitmap(4, 2, false, blocks), 2);
  ASSERT_EQ(halved.Width, 2);
  ASSERT_EQ(halved.Height, 1);
  EXPECT_EQ(halved.Pixels, (std::vector<std::uint8_t>{50, 20, 2, 100, 100, 100}));

  // 3 pixels to 2: the middle one falls half into each target pixel, so a
  // lone white pixel between black ones gives two equal greys of a third.
  const std::vector<std::vector<std::uint8_t>> line = {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 0, 0}};
  const TRgbImage thirds = MakeThumbnail(*Bitmap(3, 1, true, line), 2);
  ASSERT_EQ(thirds.Width, 2);
  EXPECT_EQ(thirds.Pixels, (std::vector<std::uint8_t>{85, 85, 85, 85, 85, 85}));
}

TEST(Thumbnail, AFlatPictureStaysFlatAtAnyScale) {
  // Weights that do not add up to 1 show as a tint or a darker border.
  std::vector<std::vector<std::uint8_t>> flat(std::size_t(97 * 61), {201, 13, 77, 9});
  const auto bitmap = Bitmap(97, 61, false, flat);
  for (const int side : {96, 50, 33, 7, 1}) {
    const TRgbImage image = MakeThumbnail(*bitmap, side);
    for (std::size_t i = 0; i < image.Pixels.size(); i += 3) {
      ASSERT_EQ(image.Pixels[i], 201) << side;
      ASSERT_EQ(image.Pixels[i + 1], 13) << side;
      ASSERT_EQ(image.Pixels[i + 2], 77) << side;
    }
  }
}

}  // namespace
}  // namespace thumbnail
