#include "mainwindow/PathLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <vector>

#include "platform/native.h"

namespace {

const QChar kEllipsis(0x2026);

bool IsDelimiter(QChar c) { return c == QLatin1Char('/') || c == QChar(char16_t(platform::kPathDelimiter)); }

// Positions at which text may be cut without splitting a letter, including 0
// and text.size().
std::vector<qsizetype> Cuts(const QString& text) {
  std::vector<qsizetype> cuts;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype at = 0; at != -1; at = finder.toNextBoundary()) cuts.push_back(at);
  if (cuts.back() != text.size()) cuts.push_back(text.size());
  return cuts;
}

// The longest start of text, cut between letters, that followed by suffix
// fits into width. The whole line is measured, not its pieces: kerning and
// rounding at the joint can make the pieces' widths add up short.
QString FittingStart(const QString& text, const QString& suffix, const QFontMetrics& metrics, int width) {
  const std::vector<qsizetype> cuts = Cuts(text);
  std::size_t low = 0, high = cuts.size() - 1;  // low fits (or is 0), high is unknown
  while (low < high) {
    const std::size_t middle = (low + high + 1) / 2;
    if (metrics.horizontalAdvance(text.left(cuts[middle]) + suffix) <= width)
      low = middle;
    else
      high = middle - 1;
  }
  return text.left(cuts[low]) + suffix;
}

}  // namespace

QString ElidePath(const QString& path, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  qsizetype last = path.size() - 1;
  while (last > 0 && !IsDelimiter(path[last])) --last;
  if (last <= 0) {
    // Nothing before the last component to give up: cut the component.
    return FittingStart(path, kEllipsis, metrics, width);
  }
  const QString head = path.left(last);
  const QString tail = path.mid(last);  // the delimiter and the last component
  if (metrics.horizontalAdvance(kEllipsis + tail) <= width) return FittingStart(head, kEllipsis + tail, metrics, width);
  return FittingStart(kEllipsis + tail, kEllipsis, metrics, width);
}

TPathLabel::TPathLabel(QWidget* parent) : QLabel(parent) {
  // Plain text: a folder named "<b>" or "a&b" shows as it is.
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TPathLabel::SetPath(const QString& path) {
  path_ = path;
  setToolTip(path);
  // A screen reader reads the whole path, not the shortened line.
  setAccessibleName(path);
  Relayout();
}

QSize TPathLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QSize TPathLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

void TPathLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Relayout();
}

void TPathLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) Relayout();
}

void TPathLabel::Relayout() {
  const int width = contentsRect().width() - 2 * margin() - (indent() > 0 ? indent() : 0);
  const QString shown = ElidePath(path_, fontMetrics(), width);
  if (shown != text()) setText(shown);
}
