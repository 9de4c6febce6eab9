#include "mainwindow/SaveListModel.h"

#include <QCoreApplication>
#include <algorithm>
#include <numeric>

#include "savedata/SaveOrder.h"
#include "text/SaveTexts.h"

namespace {

const TSaveRowTexts kNoTexts{};

}  // namespace

TSaveRowTexts SaveRowTexts(const TVordaSave& save) {
  const text::TSaveTexts texts = text::SaveTexts(save);
  TSaveRowTexts row;
  for (std::size_t c = 0; c < texts.size(); ++c) row[c] = QString::fromStdU16String(texts[c]);
  return row;
}

TSaveListModel::TSaveListModel(QObject* parent) : QAbstractTableModel(parent) {}

void TSaveListModel::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

std::vector<TSaveRow> TSaveListModel::TakeRows() {
  beginResetModel();
  std::vector<TSaveRow> rows = std::move(rows_);
  rows_.clear();
  endResetModel();
  return rows;
}

void TSaveListModel::SetRows(std::vector<TSaveRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

const TVordaSave* TSaveListModel::SaveOfItem(int row) const {
  if (row < 0 || std::size_t(row) >= rows_.size()) return nullptr;
  return rows_[std::size_t(row)].Save;
}

const TSaveRow* TSaveListModel::RowOfItem(int row) const {
  if (row < 0 || std::size_t(row) >= rows_.size()) return nullptr;
  return &rows_[std::size_t(row)];
}

const TSaveRowTexts& TSaveListModel::TextsOfItem(int row) const {
  if (row < 0 || std::size_t(row) >= rows_.size()) return kNoTexts;
  return rows_[std::size_t(row)].Texts;
}

void TSaveListModel::Sort(int column, std::int32_t direction, const TRowComparison& compare) {
  if (column < 0 || column >= scColumnCount) return;
  std::vector<const TVordaSave*> saves;
  saves.reserve(rows_.size());
  bool ranked = true;
  for (const TSaveRow& row : rows_) {
    saves.push_back(row.Save);
    ranked = ranked && row.Ranked;
  }

  std::vector<std::size_t> order;
  if (ranked && std::find(saves.begin(), saves.end(), nullptr) == saves.end()) {
    std::vector<std::uint32_t> ranks;
    ranks.reserve(rows_.size());
    for (const TSaveRow& row : rows_) ranks.push_back(row.Ranks[std::size_t(column)]);
    order = OrderOfRanks(ranks, direction);
  } else if (std::find(saves.begin(), saves.end(), nullptr) == saves.end()) {
    order = SortedSaveOrder(saves, column, direction);
  } else {
    order.resize(rows_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&compare](std::size_t a, std::size_t b) { return compare(int(a), int(b)) < 0; });
  }
  Reorder(order);
}

void TSaveListModel::Reorder(const std::vector<std::size_t>& order) {
  bool moves = false;
  for (std::size_t i = 0; i < order.size() && !moves; ++i) moves = order[i] != i;
  if (!moves) return;

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newRowOf(order.size());
  std::vector<TSaveRow> sorted;
  sorted.reserve(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    newRowOf[order[i]] = int(i);
    sorted.push_back(std::move(rows_[order[i]]));
  }
  rows_ = std::move(sorted);
  // Selection and current row follow their rows to the new places.
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& index : from) {
    const bool valid = index.isValid() && std::size_t(index.row()) < newRowOf.size();
    to.append(valid ? createIndex(newRowOf[std::size_t(index.row())], index.column()) : QModelIndex());
  }
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TSaveListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: only the invisible root has children.
  return parent.isValid() ? 0 : int(rows_.size());
}

int TSaveListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : scColumnCount; }

bool TSaveListModel::IsRowIndex(const QModelIndex& index) const {
  return index.isValid() && index.model() == this && !index.parent().isValid() && index.row() >= 0 &&
         std::size_t(index.row()) < rows_.size() && index.column() >= 0 && index.column() < scColumnCount;
}

QVariant TSaveListModel::data(const QModelIndex& index, int role) const {
  if (!IsRowIndex(index)) return {};
  const TSaveRow& row = rows_[std::size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole: return row.Texts[std::size_t(index.column())];
    case kCompleteRole: return row.Complete;
    case Qt::ToolTipRole:
      if (!row.Complete) return QCoreApplication::translate("TfrmMain", "This save could not be read completely.");
      return {};
    default: return {};
  }
}

QVariant TSaveListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= scColumnCount) return {};
  // The titles belong to the window's texts, so they share its translation
  // context.
  return QCoreApplication::translate("TfrmMain", kSaveColumnTitles[std::size_t(section)]);
}

Qt::ItemFlags TSaveListModel::flags(const QModelIndex& index) const {
  if (!IsRowIndex(index)) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
