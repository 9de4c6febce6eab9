// The window's part in following the folder and in fitting its columns:
// what the core decides, the window must show.
#include "WindowFixture.h"
#include "mainwindow/SaveTreeView.h"

using namespace windowtest;

class TFollowAndFitTest : public QObject {
  Q_OBJECT

 private slots:
  void aSaveWrittenByTheGameIsListedWithoutReloading();
  void columnsFitTheirLongestTextsUpToACap();
};

void TFollowAndFitTest::aSaveWrittenByTheGameIsListedWithoutReloading() {
  QTemporaryDir dir;
  WriteThreeSaves(dir.path());
  Window w(Args(dir.path()));
  w.Show();
  w.Load();
  QCOMPARE(w.Rows(), 3);
  w.list->setCurrentIndex(w.list->model()->index(w.RowOf("c.save"), 0));
  WriteSave(dir.path(), "d.save", SaveWithScreenshot(4, 2, 2));
  QTRY_COMPARE_WITH_TIMEOUT(w.Rows(), 4, 10000);
  QCOMPARE(w.Files(), (QStringList{"a.save", "B.save", "c.save", "d.save"}));
  QCOMPARE(w.Text(w.SelectedRow(), scFile), QStringLiteral("c.save"));
  QCOMPARE(w.image->Image(), ExpectedPicture(3, 4, 2));
}

void TFollowAndFitTest::columnsFitTheirLongestTextsUpToACap() {
  QTemporaryDir dir;
  savewriter::SaveContent longTimes = SaveWithScreenshot(1, 2, 2);
  longTimes.PlayTime = 12345ull * 86400 + 23 * 3600 + 59 * 60;
  longTimes.Name = std::u16string(300, u'W');
  WriteSave(dir.path(), "long.save", longTimes);
  WriteSave(dir.path(), "short.save", SaveWithScreenshot(2, 2, 2));
  // The layout's own font, which the cap is made for.
  QFont font = QApplication::font();
  font.setPointSizeF(8);
  const ScopedFont scoped(font);
  Window w(Args(dir.path()));
  w.form.resize(744, 409);
  w.Show();
  w.Load();
  const int row = w.RowOf("long.save");
  const QFontMetrics metrics(w.list->font());
  QHeaderView* header = w.Header();
  // The whole play time shows.
  const QString playTime = w.Text(row, scPlayTime);
  QCOMPARE(playTime, QStringLiteral("12345 days, 23 hours, 59 minutes"));
  QVERIFY(header->sectionSize(scPlayTime) >= metrics.horizontalAdvance(playTime));
  // No cell but the long name's is cut off, as the cells are drawn.
  auto* view = qobject_cast<TSaveTreeView*>(w.list);
  for (int r = 0; r < w.Rows(); ++r)
    for (int column = 0; column < scColumnCount; ++column) {
      const QModelIndex cell = w.list->model()->index(r, column);
      QStyleOptionViewItem option;
      option.initFrom(w.list);
      option.widget = w.list;
      option.rect = w.list->visualRect(cell);
      const bool cut = !view->CellDelegate()->CellToolTip(option, cell).isEmpty();
      QCOMPARE(cut, r == row && column == scName);
    }
  // A name of 300 letters stops at the cap, 400 pixels at 96 DPI and 8 points.
  QCOMPARE(w.list->logicalDpiY(), 96);
  QCOMPARE(header->sectionSize(scName), 400);
  // The user's own width stays through a sort, until the next load.
  header->resizeSection(scName, 123);
  w.form.lstMainColumnClick(scChapter);
  QCOMPARE(header->sectionSize(scName), 123);
  w.Reload();
  QCOMPARE(header->sectionSize(scName), 400);
}

QTEST_MAIN(TFollowAndFitTest)
#include "FollowAndFitTest.moc"
