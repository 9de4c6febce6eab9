// The screenshot bitmap: which sizes can be created, and its row order.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/bitmap.h"

namespace {

// Checks which sizes platform::TBitmap::Create accepts and what the resulting bitmap reports about
// itself. Each size case runs through both forms of Create: one takes a signed height whose minus
// sign means top-down, the other a row count with a separate row order, and both must accept and
// refuse alike. Further tests cover row counts the second form refuses and the memory behind a
// large bitmap.
struct SizeCase {
  std::int32_t Width;
  std::int64_t DibHeight;
  bool Created;
};

class BitmapCreation : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BitmapCreation, RefusesWhatADibCannotHold) {
  const SizeCase c = GetParam();
  auto bitmap = platform::TBitmap::Create(c.Width, c.DibHeight);
  ASSERT_EQ(bitmap != nullptr, c.Created);
  // Refused sizes end here, before the height is negated below: the smallest 64-bit value is among
  // them and has no positive counterpart.
  if (!bitmap) return;
  const std::uint64_t rows = std::uint64_t(c.DibHeight < 0 ? -c.DibHeight : c.DibHeight);
  EXPECT_EQ(bitmap->Size(), std::uint64_t(c.Width) * rows * 4);
  EXPECT_EQ(bitmap->TopDown(), c.DibHeight < 0);
  // The step is odd, so successive samples move through all four bytes of a pixel, and it is
  // shorter than 4096, so no 4 KB page is skipped.
  for (std::size_t i = 0; i < bitmap->Size(); i += 4093) EXPECT_EQ(bitmap->Pixels()[i], 0);
}

TEST_P(BitmapCreation, RowsAndTheirOrderMakeTheSameBitmapAsTheDibHeight) {
  const SizeCase c = GetParam();
  if (c.DibHeight == std::numeric_limits<std::int64_t>::min()) return;  // no rows to give
  using TRowOrder = platform::TBitmap::TRowOrder;
  auto bitmap = platform::TBitmap::Create(c.Width, c.DibHeight < 0 ? -c.DibHeight : c.DibHeight,
                                          c.DibHeight < 0 ? TRowOrder::TopDown : TRowOrder::BottomUp);
  ASSERT_EQ(bitmap != nullptr, c.Created);
  if (!bitmap) return;
  EXPECT_EQ(bitmap->Height(), c.DibHeight < 0 ? -c.DibHeight : c.DibHeight);
  EXPECT_EQ(bitmap->TopDown(), c.DibHeight < 0);
}

// With the order given separately, a minus sign has no meaning left: -1 is refused, not taken as
// one top-down row.
TEST(Bitmap, NoRowsOrRowsBelowZeroMakeNoBitmap) {
  for (const auto order : {platform::TBitmap::TRowOrder::TopDown, platform::TBitmap::TRowOrder::BottomUp})
    for (const std::int64_t rows : {std::int64_t(0), std::int64_t(-1), std::numeric_limits<std::int64_t>::min()})
      EXPECT_EQ(platform::TBitmap::Create(4, rows, order), nullptr) << rows;
}

// A pixel takes 4 bytes. At width 0x3FFFFFF a row is 268435452 bytes, so 8 rows make 2147483616,
// just under 2^31, and 9 go over. Width 0x4000000 fails even with one row of 2^28 bytes, because
// its 2^31 bits exceed a signed 32-bit count. At width 1, 0x1FFFFFFF rows make 2^31 - 4 bytes and
// one row more makes 2^31.
INSTANTIATE_TEST_SUITE_P(Sizes, BitmapCreation,
                         ::testing::Values(SizeCase{1, -1, true}, SizeCase{3, 2, true}, SizeCase{384, -216, true},
                                           SizeCase{0, 5, false}, SizeCase{-4, 5, false}, SizeCase{5, 0, false},
                                           SizeCase{std::numeric_limits<std::int32_t>::min(), 1, false},
                                           // The widest row, and the most rows of it that fit 2^31 - 1 bytes.
                                           SizeCase{0x3FFFFFF, -1, true}, SizeCase{0x3FFFFFF, 8, true},
                                           SizeCase{0x3FFFFFF, 9, false}, SizeCase{0x4000000, 1, false},
                                           SizeCase{0x1FFFFFFF, 1, false}, SizeCase{1, -0x1FFFFFFF, true},
                                           SizeCase{1, 0x20000000, false}, SizeCase{100000, -100000, false},
                                           SizeCase{1, std::int64_t(1) << 31, false},
                                           SizeCase{1, std::numeric_limits<std::int64_t>::min(), false},
                                           SizeCase{std::numeric_limits<std::int32_t>::max(),
                                                    -std::numeric_limits<std::int32_t>::max(), false}));

TEST(Bitmap, LargeBitmapIsZeroFilledAndHoldsItsPixels) {
  // Large pixel memory is mapped on its own rather than taken from the heap;
  // 1920 x 1080 spans whole huge pages and a tail of small ones.
  auto bitmap = platform::TBitmap::Create(1920, -1080);
  ASSERT_TRUE(bitmap);
  const std::size_t size = bitmap->Size();
  for (std::size_t i = 0; i < size; i += 4093) EXPECT_EQ(bitmap->Pixels()[i], 0);
  // The bitmap is 8294400 bytes, or 2025 pages of 4096. The first byte of each page gets the
  // page's number modulo 256, and reading back in a separate pass shows a page overwritten by a
  // later one, unless their numbers differ by a multiple of 256.
  for (std::size_t i = 0; i < size; i += 4096) bitmap->Pixels()[i] = std::uint8_t(i >> 12);
  bitmap->Pixels()[size - 1] = 0xAB;
  for (std::size_t i = 0; i < size; i += 4096) EXPECT_EQ(bitmap->Pixels()[i], std::uint8_t(i >> 12));
  EXPECT_EQ(bitmap->Pixels()[size - 1], 0xAB);
}

}  // namespace
