// The rows of the save list: one per record, with its six texts.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "savedata/SaveColumns.h"
#include "savedata/SaveOrder.h"
#include "savedata/VordaSaves.h"

using TSaveRowTexts = std::array<QString, scColumnCount>;

// The composition of a record's row texts. Replaceable so that tests can make
// a load fail half-way.
using TSaveRowTextsFunction = std::function<TSaveRowTexts(const TVordaSave&)>;

// The texts a record shows in the list: file name, name, chapter, play time,
// date and time, world.
TSaveRowTexts SaveRowTexts(const TVordaSave& save);

// The order of two rows given by their numbers: below 0 when the first goes
// first, above 0 when it goes after the second, 0 when they are equal.
using TRowComparison = std::function<int(int rowA, int rowB)>;

// One list row. The row points at its record without owning it: the
// collection does, and the rows must go before the collection reloads.
struct TSaveRow {
  const TVordaSave* Save = nullptr;
  TSaveRowTexts Texts;
  bool Complete = true;             // the save was read to its end
  bool ScreenshotReleased = false;  // its screenshot is to be read again
  // The row's rank on each column among the rows of its load (SaveRanks),
  // when made with the rows: sorts then take linear time.
  std::array<std::uint32_t, scColumnCount> Ranks{};
  bool Ranked = false;
};

class TSaveListModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Whether a row's save was read completely, as a bool.
  static constexpr int kCompleteRole = Qt::UserRole + 1;

  explicit TSaveListModel(QObject* parent = nullptr);

  // Removes every row.
  void Clear();
  // Removes every row and hands them over, for destroying elsewhere.
  std::vector<TSaveRow> TakeRows();
  // Replaces all rows at once, so that views lay out the list a single time.
  void SetRows(std::vector<TSaveRow> rows);

  // Puts the rows in order on column, ascending when direction is positive
  // and descending otherwise; rows that compare equal keep their order.
  // Rows that all carry records are ordered as CompareSaves orders them (by
  // their ranks when all have them, else with each text's collation key made
  // once); compare, which must give the same order
  // with the direction applied, decides when some row has no record. Views
  // keep their selection and current row on the same records.
  void Sort(int column, std::int32_t direction, const TRowComparison& compare);

  // The record behind a row, or null for a row that does not exist.
  const TVordaSave* SaveOfItem(int row) const;
  // The row itself, or null for a row that does not exist.
  const TSaveRow* RowOfItem(int row) const;
  // The texts a row shows, or empty texts for a row that does not exist.
  const TSaveRowTexts& TextsOfItem(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  bool IsRowIndex(const QModelIndex& index) const;
  // Moves the rows into order, where order lists the old row numbers in
  // their new order.
  void Reorder(const std::vector<std::size_t>& order);

  std::vector<TSaveRow> rows_;
};
