#include "mainwindow/ImageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "platform/bitmap.h"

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
  update();
}

QSize TImageView::sizeHint() const { return {0, 0}; }

QSize TImageView::minimumSizeHint() const { return {0, 0}; }

void TImageView::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  // Cover the panel's caption, then draw the picture pixel for pixel: on a
  // scaled screen it keeps its stored size in device pixels.
  painter.fillRect(rect(), palette().window());
  QImage shown = image_;
  shown.setDevicePixelRatio(devicePixelRatioF());
  const QSizeF size = shown.deviceIndependentSize();
  const QPointF topLeft((width() - size.width()) / 2.0, (height() - size.height()) / 2.0);
  painter.drawImage(QPointF(std::round(topLeft.x()), std::round(topLeft.y())), shown);
}
