#include "mainwindow/ImageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "platform/bitmap.h"
#include "savelist/ViewRules.h"

QImage ImageFromBitmap(const platform::TBitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  const int height = bitmap.Height();
  for (int y = 0; y < height; ++y) {
    // Bottom-up bitmaps hold the picture's last row first.
    const int sourceRow = bitmap.TopDown() ? y : height - 1 - y;
    const std::uint8_t* source = bitmap.Pixels() + std::size_t(sourceRow) * bitmap.Stride();
    auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width(); ++x, source += 4) target[x] = qRgb(source[2], source[1], source[0]);
  }
  return image;
}

TImageView::TImageView(QWidget* parent) : QWidget(parent) {
  // Transparent while empty: the panel's caption shows through.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAutoFillBackground(false);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void TImageView::SetImage(QImage image) {
  image_ = std::move(image);
  scaled_ = QImage();
  update();
}

QSize TImageView::sizeHint() const { return {0, 0}; }

QSize TImageView::minimumSizeHint() const { return {0, 0}; }

QSize TImageView::FittedDeviceSize() const {
  // The picture's natural size is its size in device pixels, so that on a
  // scaled screen a picture that fits is shown pixel for pixel.
  const double ratio = devicePixelRatioF();
  const viewrules::TSize area{int(std::lround(width() * ratio)), int(std::lround(height() * ratio))};
  const viewrules::TSize fitted = viewrules::FitPicture({image_.width(), image_.height()}, area);
  return {fitted.Width, fitted.Height};
}

QRect TImageView::PictureRect() const {
  if (image_.isNull()) return {};
  const double ratio = devicePixelRatioF();
  const QSize device = FittedDeviceSize();
  const int shownWidth = int(std::lround(device.width() / ratio)),
            shownHeight = int(std::lround(device.height() / ratio));
  return {(width() - shownWidth) / 2, (height() - shownHeight) / 2, shownWidth, shownHeight};
}

const QImage& TImageView::ShownImage(QSize deviceSize) {
  if (deviceSize == image_.size()) {
    scaled_ = QImage();
    return image_;
  }
  // Scaling a large screenshot smoothly takes milliseconds: it is done once
  // per size, not on every paint.
  if (scaled_.size() != deviceSize)
    scaled_ = image_.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return scaled_;
}

void TImageView::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  // Cover the panel's caption, then draw the picture.
  painter.fillRect(rect(), palette().window());
  const QRect target = PictureRect();
  if (target.isEmpty()) return;
  QImage shown = ShownImage(FittedDeviceSize());
  shown.setDevicePixelRatio(devicePixelRatioF());
  painter.drawImage(target.topLeft(), shown);
}
