/*
 * Paints a horizontal header whose arrows come from a stored copy of the sort order. SetArrows
 * replaces the copy and schedules a repaint, during which paintSection asks it for each section's
 * arrow. ArrowSize follows the font and serves both TitleWidth and the painting, so the room
 * reserved matches the arrow drawn.
 */
#include "mainwindow/SortHeader.h"

#include <QPainter>
#include <QStyleOption>

TSortHeader::TSortHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  // The arrow is drawn here; the style's own indicator stays off.
  setSortIndicatorShown(false);
  setSectionsClickable(true);
  setSectionsMovable(false);
}

void TSortHeader::SetArrows(const viewrules::TSortOrder& order) {
  order_ = order;
  viewport()->update();
}

viewrules::TSortArrow TSortHeader::Arrow(int column) const { return order_.Arrow(column); }

int TSortHeader::ArrowSize() const { return fontMetrics().height() / 2 + 2; }

int TSortHeader::TitleWidth(int column) const {
  const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
  const QString title = model() ? model()->headerData(column, orientation()).toString() : QString();
  // A title of 50 pixels, a font height of 16 (arrow 10) and a margin of 4 give 50 + 10 + 16 = 76.
  return fontMetrics().horizontalAdvance(title) + ArrowSize() + 4 * margin;
}

void TSortHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const viewrules::TSortArrow arrow = order_.Arrow(logicalIndex);
  if (arrow == viewrules::saNone) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  // The title keeps clear of the arrow on the right.
  const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
  const int size = ArrowSize();
  painter->save();
  QHeaderView::paintSection(painter, rect.adjusted(0, 0, 0, 0), logicalIndex);
  painter->restore();
  QStyleOption option;
  option.initFrom(this);
  // Centred vertically and one margin in from the right edge: with right() at 99, margin 4 and
  // size 10, the arrow starts at x = 85.
  option.rect = QRect(rect.right() - margin - size, rect.center().y() - size / 2, size, size);
  style()->drawPrimitive(arrow == viewrules::saUp ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                         &option, painter, this);
}
