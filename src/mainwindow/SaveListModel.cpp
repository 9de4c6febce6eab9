/*
 * Serves the save list to Qt views straight from the core's list, holding no rows of its own. Once
 * the core's rows have changed, one of the two notifying methods has to run, or views go on
 * showing the old state. Requests for a cell pass IsRowIndex before a row is read. A drag ends in
 * mimeData, which gets the file from the dragFile_ callback and has SaveMimeData wrap it.
 */
#include "mainwindow/SaveListModel.h"

#include <QCoreApplication>
#include <QString>

#include "mainwindow/SaveMime.h"
#include "qttext/QtTexts.h"

TSaveListModel::TSaveListModel(const TSaveList& list, const TWindowTextSource& texts, QObject* parent)
    : QAbstractTableModel(parent), list_(list), texts_(texts) {}

void TSaveListModel::RowsReset() {
  beginResetModel();
  endResetModel();
}

void TSaveListModel::RowsReordered() {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Taken only after the announcement above, since views may create persistent indexes in answer
  // to it. All are made invalid: an index left at row 2 would silently stand for whichever save
  // the new order puts there.
  const QModelIndexList from = persistentIndexList();
  changePersistentIndexList(from, QModelIndexList(from.size(), QModelIndex()));
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TSaveListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: only the invisible root has children.
  return parent.isValid() ? 0 : int(list_.Count());
}

int TSaveListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : scColumnCount; }

// Guards the row lookup and the Texts subscript: a foreign model's index, or one beyond the
// current row count, is refused here.
bool TSaveListModel::IsRowIndex(const QModelIndex& index) const {
  return index.isValid() && index.model() == this && !index.parent().isValid() && index.row() >= 0 &&
         index.row() < list_.Count() && index.column() >= 0 && index.column() < scColumnCount;
}

QVariant TSaveListModel::data(const QModelIndex& index, int role) const {
  if (!IsRowIndex(index)) return {};
  const TSaveRow& row = *list_.Row(index.row());
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdU16String(row.Texts[std::size_t(index.column())]);
    case kCompleteRole: return row.Complete;
    case Qt::ToolTipRole:
      if (!row.Complete) return QString::fromStdU16String(texts_.Text(wtIncomplete));
      return {};
    default: return {};
  }
}

QVariant TSaveListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= scColumnCount) return {};
  return QString::fromStdU16String(ColumnTitle(section, qttext::TranslateText));
}

Qt::ItemFlags TSaveListModel::flags(const QModelIndex& index) const {
  if (!IsRowIndex(index)) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled;
}

QStringList TSaveListModel::mimeTypes() const {
  return {QStringLiteral("text/uri-list"), QStringLiteral("x-special/gnome-copied-files"),
          QStringLiteral("text/plain")};
}

QMimeData* TSaveListModel::mimeData(const QModelIndexList& indexes) const {
  // One row is selected at a time; its save, whichever cell the drag began on.
  if (indexes.isEmpty() || !dragFile_ || !IsRowIndex(indexes.first())) return nullptr;
  const std::optional<TSaveFile> file = dragFile_(indexes.first().row());
  // Qt takes over the released object and deletes it; null means no drag starts.
  return file ? SaveMimeData(*file).release() : nullptr;
}
