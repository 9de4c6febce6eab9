// The screenshot preview: a picture at its natural size, centred.
#pragma once

#include <QImage>
#include <QWidget>

namespace platform {
class TBitmap;
}

// A QImage of the bitmap's pixels, the right way up whichever way its rows
// run. The fourth byte of each pixel is not shown. Null when the memory for
// the image cannot be had.
QImage ImageFromBitmap(const platform::TBitmap& bitmap);

class TImageView final : public QWidget {
  Q_OBJECT

 public:
  explicit TImageView(QWidget* parent = nullptr);

  // The view keeps its own copy of the picture; a null image shows nothing,
  // so that whatever lies beneath the view shows through.
  void SetImage(QImage image);
  const QImage& Image() const { return image_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};
