// The save list as a Qt model: an adapter over the core's rows, which it
// shows in the order the core keeps them.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <optional>

#include "columns/SaveColumns.h"
#include "savelist/SaveActions.h"
#include "savelist/SaveList.h"
#include "savelist/WindowTexts.h"

class TSaveListModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Whether a row's save was read completely, as a bool.
  static constexpr int kCompleteRole = Qt::UserRole + 1;

  // list and texts must outlive the model.
  TSaveListModel(const TSaveList& list, const TWindowTextSource& texts, QObject* parent = nullptr);

  // What dragging a row carries: its save's file, if it shows one.
  using TDragFile = std::function<std::optional<TSaveFile>(int row)>;
  void SetDragFile(TDragFile dragFile) { dragFile_ = std::move(dragFile); }

  // The rows have all changed, and their number.
  void RowsReset();
  // The same rows in another order. Views lose their selection, which the
  // window sets again from the core's.
  void RowsReordered();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A drag carries the file itself, only to be copied: the list never gives
  // a save away to be moved.
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
  Qt::DropActions supportedDropActions() const override { return Qt::IgnoreAction; }

 private:
  bool IsRowIndex(const QModelIndex& index) const;

  const TSaveList& list_;
  const TWindowTextSource& texts_;
  TDragFile dragFile_;
};
