// The window on a Wayland desktop: Qt's Wayland platform plugin is there, and
// the window maps, lists its folder and previews a save as it does on X.
#include <QGuiApplication>

#include "WindowFixture.h"

using namespace windowtest;

class TWaylandWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void windowMapsAndListsItsFolder();
};

void TWaylandWindowTest::windowMapsAndListsItsFolder() {
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
  QTemporaryDir dir;
  WriteThreeSaves(dir.path());
  Window w(Args(dir.path() + "/B.save"));
  w.form.resize(744, 409);
  w.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w.form));
  w.Load();
  QCOMPARE(w.Files(), kAscending[scFile]);
  QCOMPARE(w.SelectedRow(), w.RowOf("B.save"));
  QCOMPARE(w.image->Image(), ExpectedPicture(2, 3, 2));
  // The window's own pixels, as the compositor gets them.
  const QImage shown = w.form.grab().toImage();
  QCOMPARE(shown.size(), w.form.size() * w.form.devicePixelRatio());
}

QTEST_MAIN(TWaylandWindowTest)
#include "WaylandWindowTest.moc"
