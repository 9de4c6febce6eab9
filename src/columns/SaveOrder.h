// The order of the save list's rows, column by column.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "columns/SaveColumns.h"
#include "savedata/VordaSave.h"

// Compares the records a and b on column (a TSaveColumn): -1 when a goes first, 0 when they
// are equal, +1 when a goes after b. Numbers and time stamps compare by
// value; texts (as the list shows them) compare by the user's locale,
// ignoring letter case. An unknown column finds every pair equal.
int CompareSaves(const TVordaSave& a, const TVordaSave& b, int column);

// The positions of saves in the order of CompareSaves on column, ascending
// when direction is positive and descending otherwise; rows that compare
// equal keep their order. Null entries go last, in their order. Each text is
// turned into a collation key once, so this is the way to sort many rows.
std::vector<std::size_t> SortedSaveOrder(std::span<const TVordaSave* const> saves, int column, int direction);

// The beginning of a text's collation key, all that a sort keeps of it: a
// whole key can be several times as long as its text, and a sort holds the
// keys of all its rows at once.
struct TSortKeyStart {
  std::string Bytes;  // the key's first bytes, a few hundred at most
  bool Cut = false;   // whether the key goes on beyond them
};

// How many of the columns sort by their text.
inline constexpr std::size_t kTextColumnCount = [] {
  std::size_t count = 0;
  for (const TSaveColumnInfo& column : kSaveColumns) count += column.Sort == csText ? 1 : 0;
  return count;
}();

// The place of each text column among the text columns, in column order;
// -1 for the others.
inline constexpr std::array<int, scColumnCount> kTextColumnPlace = [] {
  std::array<int, scColumnCount> places{};
  int next = 0;
  for (std::size_t c = 0; c < places.size(); ++c) places[c] = kSaveColumns[c].Sort == csText ? next++ : -1;
  return places;
}();

// The key beginnings of a record's text columns, made once so that later
// sorts on those columns mostly compare bytes; texts whose kept beginnings
// are equal are compared whole.
struct TSaveSortKeys {
  std::array<TSortKeyStart, kTextColumnCount> Texts;  // at each column's place in kTextColumnPlace
};

// The keys of save's text columns, as SortedSaveOrder makes them.
TSaveSortKeys SaveSortKeys(const TVordaSave& save);

// SortedSaveOrder with the text columns' keys made beforehand: keys[i]
// belongs to saves[i] (neither may be null where the other is not). The
// order is the one SortedSaveOrder gives.
std::vector<std::size_t> SortedSaveOrder(std::span<const TVordaSave* const> saves,
                                         std::span<const TSaveSortKeys* const> keys, int column, int direction);

// The rank of each record on column: records in ascending order get ranks
// 0, 1, 2, ..., except that records comparing equal share the rank of the
// first of them. Null entries (in saves or keys) rank after every record.
// Made once per load, ranks let every later sort run in linear time.
std::vector<std::uint32_t> SaveRanks(std::span<const TVordaSave* const> saves,
                                     std::span<const TSaveSortKeys* const> keys, int column);

// The positions of rows in the order of their ranks on one column: ascending
// when direction is positive, descending otherwise; rows of equal rank keep
// their order. The same order SortedSaveOrder gives for those rows, in time
// linear in their number. Every rank must be below ranks.size().
std::vector<std::size_t> OrderOfRanks(std::span<const std::uint32_t> ranks, int direction);
