#include "savedata/SaveOrder.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>

#include "platform/codepage.h"
#include "platform/collate.h"

namespace {

bool IsTextColumn(int column) { return column == scFile || column == scName || column == scWorld; }

std::u16string TextOf(const TVordaSave& save, int column) {
  switch (column) {
    case scFile: return platform::DisplayName(save.FileName);
    case scName: return save.Name;
    case scWorld: return platform::AnsiToDisplay(save.World);
    default: return {};
  }
}

// All numeric fields are unsigned and fit in 64 bits; the time stamp counts
// as one number, its high half above its low half.
std::uint64_t NumberOf(const TVordaSave& save, int column) {
  switch (column) {
    case scChapter: return save.Chapter;
    case scPlayTime: return save.PlayTime;
    case scDateTime: return save.DateTime.Value();
    default: return 0;
  }
}

// Compared, never subtracted: a difference of unsigned values wraps, and
// narrowed to int it takes the sign of its low bits.
int CompareNumbers(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

int CompareSaves(const TVordaSave& a, const TVordaSave& b, int column) {
  if (IsTextColumn(column)) return platform::CompareTexts(TextOf(a, column), TextOf(b, column));
  if (column < 0 || column >= scColumnCount) return 0;
  return CompareNumbers(NumberOf(a, column), NumberOf(b, column));
}

std::vector<std::size_t> SortedSaveOrder(std::span<const TVordaSave* const> saves, int column, int direction) {
  std::vector<std::size_t> order(saves.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Null entries are set apart first, so the comparisons below see records
  // only.
  const auto firstNull =
      std::stable_partition(order.begin(), order.end(), [&](std::size_t i) { return saves[i] != nullptr; });
  if (column < 0 || column >= scColumnCount) return order;
  const bool descending = direction <= 0;

  if (IsTextColumn(column)) {
    std::vector<std::string> keys(saves.size());
    for (auto it = order.begin(); it != firstNull; ++it) keys[*it] = platform::SortKey(TextOf(*saves[*it], column));
    std::stable_sort(order.begin(), firstNull,
                     [&](std::size_t x, std::size_t y) { return descending ? keys[y] < keys[x] : keys[x] < keys[y]; });
  } else {
    std::vector<std::uint64_t> numbers(saves.size());
    for (auto it = order.begin(); it != firstNull; ++it) numbers[*it] = NumberOf(*saves[*it], column);
    std::stable_sort(order.begin(), firstNull, [&](std::size_t x, std::size_t y) {
      return descending ? numbers[y] < numbers[x] : numbers[x] < numbers[y];
    });
  }
  return order;
}
