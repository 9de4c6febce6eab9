// The folder line: a label that shortens a long path in the middle.
#pragma once

#include <QLabel>
#include <QString>

class QFontMetrics;

// Fits path into width pixels. A path too wide loses characters before its
// last delimiter, replaced by an ellipsis, so that the last component stays
// whole; only when that component alone does not fit is it cut too, at its
// end.
QString ElidePath(const QString& path, const QFontMetrics& metrics, int width);

class TPathLabel final : public QLabel {
  Q_OBJECT

 public:
  explicit TPathLabel(QWidget* parent = nullptr);

  // Shows path, shortened to the label's width; the tooltip holds it whole.
  void SetPath(const QString& path);
  const QString& Path() const { return path_; }

  // The path decides neither the label's nor the window's width.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Relayout();

  QString path_;
};
