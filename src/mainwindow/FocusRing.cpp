/*
 * Draws a frame around whichever of the given controls has the keyboard focus. Focus changes in
 * the application and events filtered from the controls both lead to Follow, which picks the
 * control anew, then places the ring around it or hides it.
 */
#include "mainwindow/FocusRing.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace {

// Wide enough to see at a glance, narrow enough to cover no text.
constexpr int kRingWidth = 2;

}  // namespace

TFocusRing::TFocusRing(QWidget* window, std::initializer_list<QWidget*> controls) : QWidget(window) {
  // The ring is raised above the control it surrounds, so clicks must pass through to it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  for (QWidget* control : controls) {
    controls_.append(control);
    control->installEventFilter(this);
  }
  hide();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

void TFocusRing::Follow(QWidget* focused) {
  around_ = nullptr;
  for (const QPointer<QWidget>& control : controls_)
    if (control && control == focused && control->isEnabled() && control->isVisible()) around_ = control;
  if (!around_ || !parentWidget()) {
    hide();
    return;
  }
  // In the parent's coordinates, since the control may be nested deeper: one of 100x30 at (10,10)
  // gets a ring of 104x34 at (8,8).
  const QRect rect(around_->mapTo(parentWidget(), QPoint(0, 0)), around_->size());
  setGeometry(rect.adjusted(-kRingWidth, -kRingWidth, kRingWidth, kRingWidth));
  raise();
  show();
  update();
}

bool TFocusRing::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
      if (watched == around_ || watched == QApplication::focusWidget()) Follow(QApplication::focusWidget());
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void TFocusRing::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPen pen(palette().color(QPalette::Active, QPalette::Highlight), kRingWidth);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  // A pen paints half its width on either side of the line; moving in by 1 keeps both pixels
  // inside the widget.
  painter.drawRect(QRectF(rect()).adjusted(kRingWidth / 2.0, kRingWidth / 2.0, -kRingWidth / 2.0, -kRingWidth / 2.0));
}
