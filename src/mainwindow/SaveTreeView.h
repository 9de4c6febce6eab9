// The save list's view: a tree view in report style that says in its empty
// area why it lists nothing, and shows a cut-off cell's full text as its
// tooltip.
#pragma once

#include <QPoint>
#include <QString>
#include <QStyledItemDelegate>
#include <QTreeView>

// Draws the cells, those of a save read incompletely muted; its tooltip for a cell is the cell's full text
// when the column is too narrow for it, and the row's own tooltip (if any)
// beneath.
// The room a cell's text leaves on its sides in view: the style insets the
// text by its margin within the text area, which is itself inset by it.
int CellTextInset(const QWidget* view);

class TSaveCellDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The tooltip of the cell at index drawn with option; empty for none.
  QString CellToolTip(const QStyleOptionViewItem& option, const QModelIndex& index) const;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 protected:
  // A row whose save could not be read completely is drawn muted.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class TSaveTreeView final : public QTreeView {
  Q_OBJECT

 public:
  explicit TSaveTreeView(QWidget* parent = nullptr);

  // Shown in the list's area while it has no rows; empty shows nothing.
  void SetEmptyText(const QString& text);
  const QString& EmptyText() const { return emptyText_; }

  // The cell delegate, for its tooltips.
  TSaveCellDelegate* CellDelegate() const { return delegate_; }

 signals:
  // The copy key (Ctrl+C), which copies the selected save rather than the
  // text of a cell.
  void CopyRequested();
  // A menu for row asked for at global, by the mouse's right button, the
  // menu key or Shift+F10; row -1 where no row is.
  void RowMenuRequested(int row, QPoint global);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QString emptyText_;
  TSaveCellDelegate* delegate_;
};
