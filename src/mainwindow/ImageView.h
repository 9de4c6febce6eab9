// The screenshot preview: a picture centred in the view, at its natural size
// when it fits and scaled down smoothly to fit when it does not.
#pragma once

#include <QImage>
#include <QRect>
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

  // Where the picture is drawn, in the view's coordinates; empty without one.
  QRect PictureRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The size the picture is drawn at, in device pixels.
  QSize FittedDeviceSize() const;
  // The picture at deviceSize, scaled when that is not its own size.
  const QImage& ShownImage(QSize deviceSize);

  QImage image_;
  QImage scaled_;  // image_ scaled for the last size drawn; null when unused
};
