// The rows of the save list, their order and the selection, as both windows
// show them. A window's list control only displays what this holds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "columns/SaveColumns.h"
#include "columns/SaveOrder.h"
#include "platform/native.h"
#include "savedata/VordaSave.h"
#include "savelist/ViewRules.h"

// One row: the record it shows (owned by the collection, which must outlive
// the row), its texts, and its rank on every column among the rows of its
// load, so that every sort takes linear time.
struct TSaveRow {
  const TVordaSave* Save = nullptr;
  std::array<std::u16string, scColumnCount> Texts;
  bool Complete = true;             // the save was read to its end
  bool ScreenshotReleased = false;  // its screenshot is to be read again
  std::array<std::uint32_t, scColumnCount> Ranks{};
};

class TSaveList {
 public:
  std::int32_t Count() const { return std::int32_t(rows_.size()); }
  // The row at index, or null outside the list.
  const TSaveRow* Row(std::int32_t index) const;
  // The record behind a row, or null outside the list.
  const TVordaSave* SaveOfItem(std::int32_t index) const;
  // The text of row index in column, empty outside the list.
  const std::u16string& Text(std::int32_t index, int column) const;

  // Replaces every row; the selection goes. Ranks must be below rows.size().
  void SetRows(std::vector<TSaveRow> rows);
  // Removes every row and hands them over, for freeing elsewhere.
  std::vector<TSaveRow> TakeRows();

  // The direction of each column's next sort, and the arrows.
  const viewrules::TSortOrder& SortOrder() const { return sortOrder_; }
  void SetSortOrder(const viewrules::TSortOrder& order) { sortOrder_ = order; }

  // Sorts on column in the direction its next sort applies, then turns that
  // direction for the one after. Rows that compare equal keep their order;
  // the selection stays on its record.
  void SortOnColumn(int column);
  // Every column ascending again, then sorted by file name.
  void DefaultSort();
  // The order of rows a and b in the sort on column under way: below 0 when
  // a goes first, above 0 when after, 0 when equal; records compare by
  // value, numbers as numbers and texts by the user's locale ignoring case,
  // multiplied by the column's direction.
  int lstMainCompare(std::int32_t a, std::int32_t b, int column) const;

  // Changes whenever rows change places (a sort that moves them, new rows),
  // so that a view can skip laying out an order it shows already.
  std::uint64_t OrderVersion() const { return orderVersion_; }

  // The selected row, -1 for none.
  std::int32_t Selected() const { return selected_; }
  // Selects row (-1, or a row outside the list, for none).
  void Select(std::int32_t row);
  // The row showing the save fileName, or -1.
  std::int32_t Find(const platform::TNativeString& fileName) const;

 private:
  // The rows stay where they were put; a sort only reorders order_, the
  // places of the rows in the list's order.
  std::vector<TSaveRow> rows_;
  std::vector<std::uint32_t> order_;
  viewrules::TSortOrder sortOrder_;
  std::int32_t selected_ = -1;
  std::uint64_t orderVersion_ = 0;
};

// Gives each row its rank on every column (SaveRanks), the columns ranked
// side by side, and puts the rows in ascending file-name order, the order
// every load ends with. Rows must all carry records; keys[i] belongs to
// rows[i].
void RankRows(std::vector<TSaveRow>& rows, const std::vector<TSaveSortKeys>& keys);
