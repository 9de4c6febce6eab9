#include "columns/SaveOrder.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>

#include "platform/collate.h"

namespace {

std::u16string TextOf(const TVordaSave& save, int column) { return kSaveColumns[std::size_t(column)].Text(save); }

std::uint64_t NumberOf(const TVordaSave& save, int column) { return kSaveColumns[std::size_t(column)].Number(save); }

// Compared, never subtracted: a difference of unsigned values wraps, and
// narrowed to int it takes the sign of its low bits.
int CompareNumbers(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// How much of a text's collation key a sort keeps. A key can be several
// times as long as its text (one character may stand for a whole word) and
// the keys of all rows are held at once, so a whole key per row would cost a
// folder of long texts more than the texts themselves. Keys compare byte by
// byte, so their beginnings order every pair of texts but those whose kept
// beginnings are equal; those are compared whole.
constexpr std::size_t kKeyStart = 256;

TSortKeyStart KeyStartOf(const std::u16string& text) {
  const std::string key = platform::SortKey(text);
  // A copy of its own size: the key's memory may be larger than the key.
  return {std::string(key, 0, std::min(key.size(), kKeyStart)), key.size() > kKeyStart};
}

// Whether two records store the same text for column: then they show the
// same, which their stored bytes tell without making or collating the texts.
bool SameStoredText(const TVordaSave& a, const TVordaSave& b, int column) {
  return kSaveColumns[std::size_t(column)].SameText(a, b);
}

}  // namespace

int CompareSaves(const TVordaSave& a, const TVordaSave& b, int column) {
  if (IsTextColumn(column)) {
    // Copies of one long text, as a folder of copies of one save holds, are
    // equal by their bytes; only others are made and collated whole.
    if (SameStoredText(a, b, column)) return 0;
    return platform::CompareTexts(TextOf(a, column), TextOf(b, column));
  }
  if (column < 0 || column >= scColumnCount) return 0;
  return CompareNumbers(NumberOf(a, column), NumberOf(b, column));
}

namespace {

// The order of two records on a text column by their key beginnings. Two
// equal beginnings that are both cut are told apart by the records' texts,
// whole; otherwise a key that goes on is the longer, so it goes after.
int CompareByKeyStarts(const TSortKeyStart& a, const TSortKeyStart& b, const TVordaSave& x, const TVordaSave& y,
                       int column) {
  if (a.Bytes != b.Bytes) return a.Bytes < b.Bytes ? -1 : 1;
  if (a.Cut && b.Cut) return CompareSaves(x, y, column);
  return int(a.Cut) - int(b.Cut);
}

// The key beginning of a text column among a record's keys.
const TSortKeyStart& KeyOf(const TSaveSortKeys& keys, int column) {
  return keys.Texts[std::size_t(kTextColumnPlace[std::size_t(column)])];
}

}  // namespace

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
    std::vector<TSortKeyStart> keys(saves.size());
    for (auto it = order.begin(); it != firstNull; ++it) keys[*it] = KeyStartOf(TextOf(*saves[*it], column));
    const auto compare = [&](std::size_t x, std::size_t y) {
      return CompareByKeyStarts(keys[x], keys[y], *saves[x], *saves[y], column);
    };
    std::stable_sort(order.begin(), firstNull,
                     [&](std::size_t x, std::size_t y) { return descending ? compare(y, x) < 0 : compare(x, y) < 0; });
  } else {
    std::vector<std::uint64_t> numbers(saves.size());
    for (auto it = order.begin(); it != firstNull; ++it) numbers[*it] = NumberOf(*saves[*it], column);
    std::stable_sort(order.begin(), firstNull, [&](std::size_t x, std::size_t y) {
      return descending ? numbers[y] < numbers[x] : numbers[x] < numbers[y];
    });
  }
  return order;
}

TSaveSortKeys SaveSortKeys(const TVordaSave& save) {
  TSaveSortKeys keys;
  for (int column = 0; column < scColumnCount; ++column)
    if (IsTextColumn(column))
      keys.Texts[std::size_t(kTextColumnPlace[std::size_t(column)])] = KeyStartOf(TextOf(save, column));
  return keys;
}

std::vector<std::size_t> SortedSaveOrder(std::span<const TVordaSave* const> saves,
                                         std::span<const TSaveSortKeys* const> keys, int column, int direction) {
  if (!IsTextColumn(column) || keys.size() != saves.size()) return SortedSaveOrder(saves, column, direction);
  std::vector<std::size_t> order(saves.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto firstNull =
      std::stable_partition(order.begin(), order.end(), [&](std::size_t i) { return saves[i] != nullptr && keys[i]; });
  const auto compare = [&](std::size_t x, std::size_t y) {
    return CompareByKeyStarts(KeyOf(*keys[x], column), KeyOf(*keys[y], column), *saves[x], *saves[y], column);
  };
  const bool descending = direction <= 0;
  std::stable_sort(order.begin(), firstNull,
                   [&](std::size_t x, std::size_t y) { return descending ? compare(y, x) < 0 : compare(x, y) < 0; });
  return order;
}

std::vector<std::uint32_t> SaveRanks(std::span<const TVordaSave* const> saves,
                                     std::span<const TSaveSortKeys* const> keys, int column) {
  std::vector<std::uint32_t> ranks(saves.size(), std::uint32_t(saves.size() ? saves.size() - 1 : 0));
  if (keys.size() != saves.size() || column < 0 || column >= scColumnCount) return ranks;
  std::vector<const TVordaSave*> present(saves.begin(), saves.end());
  for (std::size_t i = 0; i < present.size(); ++i)
    if (!keys[i]) present[i] = nullptr;
  const std::vector<std::size_t> order = SortedSaveOrder(present, keys, column, +1);
  // Equal keys are equal texts to the collation; equal numbers are equal.
  const auto same = [&](std::size_t a, std::size_t b) {
    if (IsTextColumn(column))
      return CompareByKeyStarts(KeyOf(*keys[a], column), KeyOf(*keys[b], column), *present[a], *present[b], column) ==
             0;
    return NumberOf(*present[a], column) == NumberOf(*present[b], column);
  };
  std::uint32_t rank = 0;
  for (std::size_t i = 0; i < order.size() && present[order[i]]; ++i) {
    if (i == 0 || !same(order[i - 1], order[i])) rank = std::uint32_t(i);
    ranks[order[i]] = rank;
  }
  return ranks;
}

std::vector<std::size_t> OrderOfRanks(std::span<const std::uint32_t> ranks, int direction) {
  // A counting sort: how many rows hold each rank tells where each rank's
  // rows start; rows then go there in their present order.
  const std::size_t n = ranks.size();
  if (n == 0) return {};
  const auto slot = [n](std::uint32_t rank) { return std::min<std::size_t>(rank, n - 1); };
  std::vector<std::size_t> count(n, 0);
  for (const std::uint32_t rank : ranks) ++count[slot(rank)];
  std::vector<std::size_t> start(n);
  std::size_t next = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Ascending, rank 0 starts the list; descending, the highest rank does.
    const std::size_t r = direction > 0 ? i : n - 1 - i;
    start[r] = next;
    next += count[r];
  }
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[start[slot(ranks[i])]++] = i;
  return order;
}
