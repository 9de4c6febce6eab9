// Counts the paints of a widget, so that a test or a measurement can wait
// until the widget has been painted after a change.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

class PaintCounter final : public QObject {
 public:
  // Not the widget's child: a counter on the stack may outlive the window it
  // watches, and a child would be deleted with it.
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int Paints() const { return paints_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints_;
    return QObject::eventFilter(watched, event);
  }

 private:
  int paints_ = 0;
};
