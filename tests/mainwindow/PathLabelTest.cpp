// Shortening a path to a width, keeping its last component.
#include "WindowFixture.h"

using namespace windowtest;

// Runs each data row's path through ElidePath at a width measured in the application's font, then
// checks the ending, the measured width and that no surrogate pair was split.
class TPathLabelTest : public QObject {
  Q_OBJECT

 private slots:
  void elidePathKeepsLastComponent_data();
  void elidePathKeepsLastComponent();
};

void TPathLabelTest::elidePathKeepsLastComponent_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<int>("widthInLetters");
  QTest::addColumn<QString>("mustEndWith");
  QTest::newRow("fits") << "/home/a" << 40 << "/home/a";
  QTest::newRow("head shortened") << "/home/someone/.local/share/Vorda/SaveGames" << 24 << "…/SaveGames";
  // The last component alone is wider than 12 letters, so the ellipsis ends the text instead of
  // the name.
  QTest::newRow("last component cut") << "/home/Averyveryverylonglastcomponentname" << 12 << "…";
  QTest::newRow("no delimiter") << "Averyveryverylongname" << 8 << "…";
  // Each of these letters takes two UTF-16 units, so a cut by units could fall inside one.
  QTest::newRow("letters of two units") << "/x/\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
                                        << 4 << "…";
}

void TPathLabelTest::elidePathKeepsLastComponent() {
  QFETCH(QString, path);
  QFETCH(int, widthInLetters);
  QFETCH(QString, mustEndWith);
  const QFontMetrics metrics(QApplication::font());
  // Counting in widths of "x" keeps the rows independent of the font's size.
  const int width = widthInLetters * metrics.horizontalAdvance(QLatin1Char('x'));
  const QString shown = ElidePath(path, metrics, width);
  QVERIFY2(shown.endsWith(mustEndWith), qPrintable(shown));
  QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(shown));
  // Never half a letter: no lone surrogate.
  for (qsizetype i = 0; i < shown.size(); ++i) {
    // The inner ++i steps over the matched low half, so the else branch meets only unpaired ones.
    if (shown[i].isHighSurrogate())
      QVERIFY(i + 1 < shown.size() && shown[++i].isLowSurrogate());
    else
      QVERIFY(!shown[i].isLowSurrogate());
  }
}

QTEST_MAIN(TPathLabelTest)
#include "PathLabelTest.moc"
