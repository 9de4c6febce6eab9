#include "mainwindow/SaveListModel.h"

#include <QCoreApplication>

#include "platform/codepage.h"
#include "platform/native.h"
#include "text/TimeTexts.h"

namespace {

// The column titles belong to the window's texts, so they share its
// translation context.
constexpr const char* kTitles[scColumnCount] = {
    QT_TRANSLATE_NOOP("TfrmMain", "File"),     QT_TRANSLATE_NOOP("TfrmMain", "Name"),
    QT_TRANSLATE_NOOP("TfrmMain", "Chapter"),  QT_TRANSLATE_NOOP("TfrmMain", "PlayTime"),
    QT_TRANSLATE_NOOP("TfrmMain", "DateTime"), QT_TRANSLATE_NOOP("TfrmMain", "World"),
};

}  // namespace

TSaveRowTexts SaveRowTexts(const TVordaSave& save) {
  return {QString::fromStdU16String(platform::DisplayName(save.FileName)),
          QString::fromStdU16String(save.Name),
          QString::number(save.Chapter),
          QString::fromStdU16String(text::FormatPlayTime(save.PlayTime)),
          QString::fromStdU16String(text::FormatFileTime(save.DateTime)),
          QString::fromStdU16String(platform::AnsiToDisplay(save.World))};
}

TSaveListModel::TSaveListModel(QObject* parent) : QAbstractTableModel(parent) {}

void TSaveListModel::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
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
  if (role == Qt::DisplayRole) return rows_[std::size_t(index.row())].Texts[std::size_t(index.column())];
  return {};
}

QVariant TSaveListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= scColumnCount)
    return {};
  return QCoreApplication::translate("TfrmMain", kTitles[section]);
}

Qt::ItemFlags TSaveListModel::flags(const QModelIndex& index) const {
  if (!IsRowIndex(index)) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
