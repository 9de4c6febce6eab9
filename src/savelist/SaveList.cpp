/*
 * Keeps the rows where they were put and expresses the list's order through order_, so a position
 * in the list goes through order_ before it reaches a row. RankRows prepares the rows beforehand:
 * it turns the comparison of records into integer ranks, which SetRows takes over with them. Later
 * sorts work on those ranks alone, and when rows move they replace order_, the selection and the
 * order version together.
 */
#include "savelist/SaveList.h"

#include <system_error>
#include <thread>
#include <utility>

#include "columns/SaveOrder.h"

namespace {

// Text returns a reference, so its empty answer needs an object that outlives the call.
const std::u16string kNoText;

}  // namespace

const TSaveRow* TSaveList::Row(std::int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &rows_[order_[std::size_t(index)]];
}

const TVordaSave* TSaveList::SaveOfItem(std::int32_t index) const {
  const TSaveRow* row = Row(index);
  return row ? row->Save : nullptr;
}

const std::u16string& TSaveList::Text(std::int32_t index, int column) const {
  const TSaveRow* row = Row(index);
  if (!row || !viewrules::TSortOrder::Valid(column)) return kNoText;
  return row->Texts[std::size_t(column)];
}

void TSaveList::SetRows(std::vector<TSaveRow> rows) {
  rows_ = std::move(rows);
  order_.resize(rows_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = std::uint32_t(i);
  ++orderVersion_;
  selected_ = -1;
}

std::vector<TSaveRow> TSaveList::TakeRows() {
  selected_ = -1;
  // Raised here too, so that a view does not take the emptied list for the order it last showed.
  ++orderVersion_;
  order_.clear();
  return std::exchange(rows_, {});
}

void TSaveList::SortOnColumn(int column) {
  if (!viewrules::TSortOrder::Valid(column)) return;
  std::vector<std::uint32_t> ranks;
  ranks.reserve(order_.size());
  for (const std::uint32_t row : order_) ranks.push_back(rows_[row].Ranks[std::size_t(column)]);
  // Positions in the present order, so that rows of equal rank keep it.
  const std::vector<std::size_t> order = OrderOfRanks(ranks, sortOrder_[column]);
  // Turned only after OrderOfRanks has used the direction, but before the early return: a sort
  // that moves nothing still makes the next one run the other way.
  sortOrder_.Sorted(column);
  bool moves = false;
  for (std::size_t i = 0; i < order.size() && !moves; ++i) moves = order[i] != i;
  if (!moves) return;
  ++orderVersion_;
  std::vector<std::uint32_t> sorted(order.size());
  std::int32_t selected = -1;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (std::int32_t(order[i]) == selected_) selected = std::int32_t(i);
    // order[i] is the old position of the row that now goes to i. With order_ {2, 0, 1} and order
    // {1, 2, 0}, sorted becomes {0, 1, 2}, and a selection at position 0 moves to 2.
    sorted[i] = order_[order[i]];
  }
  order_ = std::move(sorted);
  selected_ = selected;
}

void TSaveList::DefaultSort() {
  sortOrder_.Reset();
  SortOnColumn(scFile);
}

int TSaveList::lstMainCompare(std::int32_t a, std::int32_t b, int column) const {
  const TSaveRow* rowA = Row(a);
  const TSaveRow* rowB = Row(b);
  if (!rowA || !rowB || !viewrules::TSortOrder::Valid(column)) return 0;
  const std::uint32_t rankA = rowA->Ranks[std::size_t(column)], rankB = rowB->Ranks[std::size_t(column)];
  // Compared, not subtracted: the ranks are unsigned, so 1 - 2 would wrap to a large positive
  // number.
  const int order = rankA < rankB ? -1 : (rankA > rankB ? 1 : 0);
  return order * sortOrder_[column];
}

void TSaveList::Select(std::int32_t row) { selected_ = row >= 0 && row < Count() ? row : -1; }

std::int32_t TSaveList::Find(const platform::TNativeString& fileName) const {
  for (std::size_t i = 0; i < order_.size(); ++i)
    if (rows_[order_[i]].Save && rows_[order_[i]].Save->FileName == fileName) return std::int32_t(i);
  return -1;
}

void RankRows(std::vector<TSaveRow>& rows, const std::vector<TSaveSortKeys>& keys) {
  std::vector<const TVordaSave*> saves;
  std::vector<const TSaveSortKeys*> keyOf;
  saves.reserve(rows.size());
  keyOf.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    saves.push_back(rows[i].Save);
    keyOf.push_back(i < keys.size() ? &keys[i] : nullptr);
  }
  std::array<std::vector<std::uint32_t>, scColumnCount> ranks;
  std::vector<std::thread> rankers;
  for (int column = 0; column < scColumnCount; ++column) {
    // column is captured by value because the loop changes it while the threads run. Each call
    // writes only its own column's element of ranks, so the threads need no lock.
    auto rank = [&, column] { ranks[std::size_t(column)] = SaveRanks(saves, keyOf, column); };
    try {
      rankers.emplace_back(rank);
    } catch (const std::system_error&) {
      rank();  // no thread to be had: on this one
    }
  }
  for (std::thread& ranker : rankers) ranker.join();
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t c = 0; c < std::size_t(scColumnCount); ++c) rows[i].Ranks[c] = ranks[c][i];
  const std::vector<std::size_t> order = OrderOfRanks(ranks[scFile], +1);
  std::vector<TSaveRow> sorted;
  sorted.reserve(rows.size());
  // The ranks travel inside the moved rows, so they stay right in the new order.
  for (const std::size_t i : order) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
}
