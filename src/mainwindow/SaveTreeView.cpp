/*
 * Draws the save list and turns copy and menu input into signals, leaving the actions to whoever
 * connects to them. The delegate's initStyleOption prepares a cell both for painting and for
 * CellToolTip, so the tooltip measures the text and font that are drawn. The view adds its empty
 * text on top of the normal painting, and only while the model has no rows.
 */
#include "mainwindow/SaveTreeView.h"

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

#include "mainwindow/SaveListModel.h"

int CellTextInset(const QWidget* view) {
  // Two margins on each side make four in all: a style metric of 2 gives a margin of 3 and an
  // inset of 12 pixels.
  const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  return 4 * margin;
}

QString TSaveCellDelegate::CellToolTip(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!index.isValid()) return {};
  QString rowTip = index.data(Qt::ToolTipRole).toString();
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  // Cut off as the style draws it: the text with the insets on its sides.
  const QWidget* view = option.widget ? option.widget : qobject_cast<const QWidget*>(parent());
  const int inset = view ? CellTextInset(view) : 0;
  // With an inset of 12, a text 90 pixels wide counts as cut off in a column of 100, since 102 >
  // 100, but not in one of 102.
  const bool cutOff =
      !cell.text.isEmpty() && cell.fontMetrics.horizontalAdvance(cell.text) + inset > option.rect.width();
  if (!cutOff) return rowTip;
  return rowTip.isEmpty() ? cell.text : cell.text + QLatin1Char('\n') + rowTip;
}

void TSaveCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const QVariant complete = index.data(TSaveListModel::kCompleteRole);
  // A model that does not know the role gives an invalid value, and its rows keep their normal
  // colour; only an explicit false mutes.
  if (!complete.isValid() || complete.toBool()) return;
  // Only the Text colour is replaced; HighlightedText, the palette's colour for selected text,
  // stays as it was.
  for (const auto group : {QPalette::Active, QPalette::Inactive})
    option->palette.setColor(group, QPalette::Text, option->palette.color(group, QPalette::PlaceholderText));
}

bool TSaveCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
  if (!event || !view || event->type() != QEvent::ToolTip)
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QString tip = CellToolTip(option, index);
  // Called even with an empty tip, because that hides a tooltip still showing from another cell.
  QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
  event->setAccepted(!tip.isEmpty());
  return event->isAccepted();
}

TSaveTreeView::TSaveTreeView(QWidget* parent) : QTreeView(parent), delegate_(new TSaveCellDelegate(this)) {
  setItemDelegate(delegate_);
}

void TSaveTreeView::SetEmptyText(const QString& text) {
  if (text == emptyText_) return;
  emptyText_ = text;
  // What the empty area says is read out like the list's description.
  setAccessibleDescription(text);
  viewport()->update();
}

void TSaveTreeView::paintEvent(QPaintEvent* event) {
  QTreeView::paintEvent(event);
  // A view without a model counts as empty too, so the text can show before a model is set.
  if (emptyText_.isEmpty() || (model() && model()->rowCount(rootIndex()) > 0)) return;
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  // A margin of a few characters keeps a long reason off the edges.
  const int margin = fontMetrics().averageCharWidth() * 2;
  painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, emptyText_);
}

void TSaveTreeView::keyPressEvent(QKeyEvent* event) {
  // Handled before the base class, whose own copy would put the current cell's text on the
  // clipboard.
  if (event->matches(QKeySequence::Copy)) {
    emit CopyRequested();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    const QModelIndex current = currentIndex();
    // The menu opens at the middle of the current cell, in global coordinates; visualRect gives
    // viewport ones.
    emit RowMenuRequested(current.isValid() ? current.row() : -1,
                          viewport()->mapToGlobal(visualRect(current).center()));
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void TSaveTreeView::contextMenuEvent(QContextMenuEvent* event) {
  // From the keyboard the menu belongs to the current row, at that row;
  // from the mouse to the row under the pointer.
  if (event->reason() == QContextMenuEvent::Keyboard) {
    const QModelIndex current = currentIndex();
    emit RowMenuRequested(current.isValid() ? current.row() : -1,
                          viewport()->mapToGlobal(visualRect(current).center()));
  } else {
    // indexAt expects viewport coordinates, so the global position is mapped back first.
    const QModelIndex at = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    emit RowMenuRequested(at.isValid() ? at.row() : -1, event->globalPos());
  }
  event->accept();
}
