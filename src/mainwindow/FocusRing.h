// A frame in the highlight colour around the control that has the keyboard
// focus, which the default styles show hardly or not at all.
#pragma once

#include <QPointer>
#include <QWidget>

class TFocusRing final : public QWidget {
  Q_OBJECT

 public:
  // Follows the focus among the given controls of window.
  TFocusRing(QWidget* window, std::initializer_list<QWidget*> controls);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Follow(QWidget* focused);

  QList<QPointer<QWidget>> controls_;
  QPointer<QWidget> around_;
};
