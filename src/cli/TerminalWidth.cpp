/*
 * Measures text by decoding UTF-16 into code points and adding up their widths, found by binary
 * search in range tables.
 */
#include "cli/TerminalWidth.h"

#include <algorithm>
#include <iterator>

namespace cli {

namespace {

struct TCodePointRange {
  char32_t First;
  char32_t Last;
};

#include "cli/TerminalWidthTable.inc"

template <std::size_t N>
bool InRanges(const TCodePointRange (&ranges)[N], char32_t c) {
  // Finds the first range starting after c, so only the one before it can hold c; this needs
  // ranges sorted by First and not overlapping.
  const auto it = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                   [](char32_t value, const TCodePointRange& range) { return value < range.First; });
  return it != std::begin(ranges) && c <= std::prev(it)->Last;
}

}  // namespace

char32_t NextCodePoint(const std::u16string& text, std::size_t& i) {
  const char32_t c = text[i++];
  // The size check must precede the read of text[i]. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
  // 0x1F600.
  if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
    return 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i++]) - 0xDC00);
  return c;
}

// Below the first code point of either table every character takes one
// column: most text is there, and needs no search.
constexpr char32_t kFirstInTables = std::min(kZeroWidthRanges[0].First, kDoubleWidthRanges[0].First);

std::size_t CharacterWidth(char32_t c) {
  if (c < kFirstInTables) return 1;
  // Zero width is tested first, so it wins if both tables hold c.
  if (InRanges(kZeroWidthRanges, c)) return 0;
  return InRanges(kDoubleWidthRanges, c) ? 2 : 1;
}

std::size_t TerminalWidth(const std::u16string& text) {
  std::size_t width = 0;
  // NextCodePoint advances i by one or two units.
  for (std::size_t i = 0; i < text.size();) width += CharacterWidth(NextCodePoint(text, i));
  return width;
}

}  // namespace cli
