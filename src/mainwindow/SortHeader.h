// The list's header, with the sort arrow drawn by the window's own rule (up
// after an ascending sort) rather than by whatever rule the style has.
#pragma once

#include <QHeaderView>

#include "savedata/ViewRules.h"

class TSortHeader final : public QHeaderView {
  Q_OBJECT

 public:
  explicit TSortHeader(QWidget* parent = nullptr);

  // The arrow each column shows; none before the first sort.
  void SetArrows(const viewrules::TSortOrder& order);
  viewrules::TSortArrow Arrow(int column) const;
  // The width the title of column takes with room for an arrow.
  int TitleWidth(int column) const;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  int ArrowSize() const;
  viewrules::TSortOrder order_;
};
