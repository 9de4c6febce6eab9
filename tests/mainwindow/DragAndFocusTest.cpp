// What a drag out of the list carries, and the frame that shows the focus.
#include <QMimeData>

#include "WindowFixture.h"
#include "mainwindow/FocusRing.h"

using namespace windowtest;

// Each test loads a fresh window over its own temporary folder of saves, then questions it from
// outside. The drag test moves no mouse: it asks the list's model for the data of one cell and
// compares the URLs and text with the path of that row's file. The focus test shows the window
// first, because a control gets the keyboard focus only in a visible window, and then measures the
// ring around each control in turn.
class TDragAndFocusTest : public QObject {
  Q_OBJECT

 private slots:
  void aDraggedRowIsTheSaveFileForCopyingOnly();
  void theFocusRingSurroundsTheFocusedControl();
};

void TDragAndFocusTest::aDraggedRowIsTheSaveFileForCopyingOnly() {
  QTemporaryDir dir;
  WriteThreeSaves(dir.path());
  // A name that is not valid UTF-8 still names its file in the URI.
  const QByteArray oddName("\xff odd.save");
  // The path is joined from raw bytes, since a QString would not keep the 0xFF.
  savewriter::WriteFile(PathOf(dir.path()) / std::string(oddName.constData()),
                        savewriter::BuildSave(SaveWithScreenshot(4, 2, 2)));
  Window w(Args(dir.path()));
  w.Load();
  QAbstractItemModel* model = w.list->model();
  QCOMPARE(model->supportedDragActions(), Qt::CopyAction);
  QCOMPARE(w.list->dragDropMode(), QAbstractItemView::DragOnly);
  QCOMPARE(w.list->defaultDropAction(), Qt::CopyAction);

  const QString folder = QDir(dir.path()).absolutePath();
  const int row = w.RowOf("B.save");
  // Whichever cell the drag starts on.
  const std::unique_ptr<QMimeData> data(model->mimeData({model->index(row, scChapter)}));
  QVERIFY(data);
  QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(folder + "/B.save")});
  QCOMPARE(data->text(), folder + "/B.save");
  QCOMPARE(data->data("x-special/gnome-copied-files"), "copy\n" + QUrl::fromLocalFile(folder + "/B.save").toEncoded());

  int odd = -1;
  // The stray byte has no letter of its own, so the row is found by the rest of its name; -1 means
  // no row matched.
  for (int r = 0; r < w.Rows(); ++r)
    if (w.Text(r, scFile).endsWith(QStringLiteral(" odd.save"))) odd = r;
  QVERIFY(odd >= 0);
  const std::unique_ptr<QMimeData> oddData(model->mimeData({model->index(odd, 0)}));
  // The slash is left out of the encoding so that the folder stays a path; in the name, byte 0xFF
  // becomes %FF and the space %20.
  QCOMPARE(oddData->urls().value(0).toEncoded(),
           "file://" + QFile::encodeName(folder).toPercentEncoding("/") + "/%FF%20odd.save");
  QCOMPARE(oddData->text(), folder + QStringLiteral("/\uFFFD odd.save"));
  // The drag leaves the order alone.
  QCOMPARE(w.Files().size(), 4);
  QCOMPARE(w.RowOf("B.save"), row);
}

void TDragAndFocusTest::theFocusRingSurroundsTheFocusedControl() {
  QTemporaryDir dir;
  WriteThreeSaves(dir.path());
  Window w(Args(dir.path()));
  w.form.resize(744, 409);
  w.Show();
  w.Load();
  auto* ring = w.form.findChild<TFocusRing*>();
  QVERIFY(ring);
  for (QWidget* control : {static_cast<QWidget*>(w.button), static_cast<QWidget*>(w.list)}) {
    control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(ring->isVisible());
    const QRect around(control->mapTo(&w.form, QPoint(0, 0)), control->size());
    QVERIFY(ring->geometry().contains(around));
    // Containing the control is not enough, as a ring around the whole window would pass too: a
    // control 100 wide allows a ring of 100 to 104.
    QVERIFY(ring->geometry().width() <= around.width() + 4);
    // Drawn in the highlight colour on its edge.
    const QImage picture = w.form.grab(ring->geometry()).toImage();
    QCOMPARE(picture.pixelColor(ring->width() / 2, 0), ring->palette().color(QPalette::Active, QPalette::Highlight));
  }
}

QTEST_MAIN(TDragAndFocusTest)
#include "DragAndFocusTest.moc"
