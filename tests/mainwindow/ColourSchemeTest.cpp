// A switch of colour scheme while the program runs: the preview's caption is
// drawn in the new placeholder colour, the list's unfocused selection in the
// new highlight.
#include <QPalette>

#include "WindowFixture.h"

using namespace windowtest;

namespace {

// A scheme of plain, far-apart colours, so that the caption's pixels tell
// which colour drew them even where the letters are antialiased.
QPalette Scheme(QColor window, QColor text, QColor placeholder, QColor highlight) {
  QPalette palette(window);
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Window, window);
    palette.setColor(group, QPalette::WindowText, text);
    palette.setColor(group, QPalette::PlaceholderText, placeholder);
    palette.setColor(group, QPalette::Highlight, highlight);
    palette.setColor(group, QPalette::HighlightedText, text);
  }
  return palette;
}

// Whether some pixel of the widget is close to colour: the middle of a
// letter's stroke has the colour it is drawn in.
bool Shows(QWidget* widget, QColor colour) {
  const QImage image = widget->grab().toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40 &&
          std::abs(pixel.blue() - colour.blue()) < 40)
        return true;
    }
  return false;
}

}  // namespace

class TColourSchemeTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QApplication::setPalette(QPalette()); }
  void captionAndSelectionFollowASwitchOfScheme();
};

void TColourSchemeTest::captionAndSelectionFollowASwitchOfScheme() {
  const QColor dark(20, 20, 20), white(250, 250, 250), green(0, 200, 0), red(220, 0, 0), blue(0, 0, 230),
      yellow(230, 230, 0);
  QApplication::setPalette(Scheme(dark, white, green, blue));
  QTemporaryDir dir;
  Window window(Args(dir.path()));
  window.Show();
  window.Load();
  QVERIFY(window.panel->isVisible());
  QVERIFY(Shows(window.panel, green));
  QVERIFY(!Shows(window.panel, white));
  QCOMPARE(window.list->palette().color(QPalette::Inactive, QPalette::Highlight), blue);

  // A light scheme while the window is open. Qt hands a new scheme to the
  // windows through an event of the application's own loop, so the loop runs
  // until it has been delivered.
  QTimer::singleShot(0, [&] {
    QApplication::setPalette(Scheme(white, dark, red, yellow));
    QTimer::singleShot(0, [] { QCoreApplication::exit(); });
  });
  QCoreApplication::exec();
  QVERIFY(Shows(window.panel, red));
  QVERIFY(!Shows(window.panel, green));
  QCOMPARE(window.list->palette().color(QPalette::Inactive, QPalette::Highlight), yellow);
  QCOMPARE(window.list->palette().color(QPalette::Active, QPalette::Highlight), yellow);
}

QTEST_MAIN(TColourSchemeTest)
#include "ColourSchemeTest.moc"
