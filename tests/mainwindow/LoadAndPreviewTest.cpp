// The main window on the offscreen platform: its controls, the load cycle and
// its rows, the preview, the file-manager request and the keys.
#include "WindowFixture.h"
#include "columns/SaveTexts.h"

using namespace windowtest;

class TLoadAndPreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsAndColumns();
  void rowsAndTextsAfterLoad();
  void failureInTheMiddleOfALoad();
  void previewAfterLoadShowsRowZero_data();
  void previewAfterLoadShowsRowZero();
  void previewFollowsClicksAndKeys();
  void previewOfSaveWithoutScreenshot();
  void previewUnchangedForEmptyFolder();
  void doubleClickAsksFileManager();
  void enterPressesPathButtonAndF5Reloads();
  void aSplitterDragFollowsTheLayoutRules();
  void previewScaledToFit_data();
  void previewScaledToFit();
};

namespace {

// A screenshot of black and white pixels in turn: scaled down smoothly it
// turns grey, while any pixel shown at its natural size stays black or white.
savewriter::SaveContent CheckeredSave(std::int32_t width, std::int32_t height) {
  savewriter::SaveContent save = savewriter::SampleSave(1, 1, 1);
  save.Screenshot = savewriter::ScreenshotContent{};
  save.Screenshot->Width = width;
  save.Screenshot->Height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t v = (x + y) % 2 ? 255 : 0;
      save.Screenshot->Pixels.insert(save.Screenshot->Pixels.end(), {v, v, v, 0});
    }
  return save;
}

}  // namespace

void TLoadAndPreviewTest::controlsAndColumns() {
  QTemporaryDir dir;
  Window w(Args(dir.path()));
  QCOMPARE(w.form.windowTitle(), QStringLiteral("Pellomar"));
  QCOMPARE(w.button->text(), QStringLiteral("&Path"));
  QCOMPARE(w.panel->text(), QStringLiteral("screenshot"));
  const QStringList titles{"File", "Name", "Chapter", "PlayTime", "DateTime", "World"};
  QCOMPARE(w.list->model()->columnCount(), titles.size());
  for (int column = 0; column < titles.size(); ++column)
    QCOMPARE(w.list->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
  QCOMPARE(w.list->selectionMode(), QAbstractItemView::SingleSelection);
  QCOMPARE(w.list->selectionBehavior(), QAbstractItemView::SelectRows);
  QCOMPARE(w.list->editTriggers(), QAbstractItemView::NoEditTriggers);
  // The selection keeps its colours without the focus.
  const QPalette palette = w.list->palette();
  QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight),
           palette.color(QPalette::Active, QPalette::Highlight));
}

void TLoadAndPreviewTest::rowsAndTextsAfterLoad() {
  QTemporaryDir dir;
  savewriter::SaveContent full = SaveWithScreenshot(3, 4, 2);
  full.Name = u"Ночь у моря";
  full.Chapter = 7;
  full.PlayTime = 93784;
  full.DateTime = 134179745660000000ull;
  full.World = "Caf\xE9";
  WriteSave(dir.path(), "full.save", full);
  savewriter::WriteFile(PathOf(dir.path()) / "short.save", savewriter::Bytes(10, 0));

  Window w(Args(dir.path()));
  QAbstractItemModelTester tester(w.list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  w.Load();

  QCOMPARE(w.Rows(), 2);
  const int fullRow = w.RowOf("full.save");
  QVERIFY(fullRow >= 0);
  QCOMPARE(w.RowTexts(fullRow), (QStringList{"full.save", QString::fromStdU16String(u"Ночь у моря"), "7",
                                             QStringLiteral("1 day, 2 hours, 3 minutes"),
                                             QString::fromStdU16String(text::FormatFileTime(
                                                 {std::uint32_t(full.DateTime), std::uint32_t(full.DateTime >> 32)})),
                                             QString::fromStdU16String(platform::AnsiToDisplay("Caf\xE9"))}));
  // A file that could not be read shows its name and the initial values.
  QCOMPARE(w.RowTexts(w.RowOf("short.save")),
           (QStringList{"short.save", "", "0", "0 days, 0 hours, 0 minutes", "<none>", ""}));
  QVERIFY(w.button->isEnabled());
  QVERIFY(w.list->isEnabled());
  QCOMPARE(w.SelectedRow(), 0);

  // A reload replaces the rows; the model stays consistent throughout.
  fs::remove(PathOf(dir.path()) / "short.save");
  w.Reload();
  QCOMPARE(w.Rows(), 1);
  QCOMPARE(w.Text(0, 0), QStringLiteral("full.save"));
}

void TLoadAndPreviewTest::failureInTheMiddleOfALoad() {
  QTemporaryDir dir;
  for (std::uint32_t i = 0; i < 4; ++i)
    WriteSave(dir.path(), ("s" + std::to_string(i) + ".save").c_str(), SaveWithScreenshot(i, 2, 2));

  Window w(Args(dir.path()));
  // One file after the other, so that "before the failure" is well defined.
  w.form.SetLoadSettings([](TLoadSettings& settings) { settings.Jobs = 1; });
  int calls = 0;
  w.form.SetRowTexts([&calls](const TVordaSave& save) {
    if (++calls == 3) throw std::runtime_error("Broken template in the text table");
    return SaveTexts(save);
  });

  // The error message comes after the completion: while it is up, the
  // controls are enabled again and the rows made before the error are there.
  bool boxSeen = false;
  QString boxText;
  bool enabledUnderBox = false;
  int rowsUnderBox = -1, selectedUnderBox = -2;
  QTimer poll;
  connect(&poll, &QTimer::timeout, &poll, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    poll.stop();
    boxSeen = true;
    boxText = box->text();
    enabledUnderBox = w.button->isEnabled() && w.list->isEnabled();
    rowsUnderBox = w.Rows();
    selectedUnderBox = w.SelectedRow();
    box->close();
  });
  poll.start(10);
  QTimer::singleShot(5000, &poll, [&] {
    // No box: leave any modal loop so that the test fails instead of hanging.
    if (auto* modal = QApplication::activeModalWidget()) modal->close();
  });
  w.Load();
  poll.stop();

  QVERIFY(boxSeen);
  QCOMPARE(boxText, QStringLiteral("Broken template in the text table"));
  QVERIFY(enabledUnderBox);
  QCOMPARE(rowsUnderBox, 2);
  QCOMPARE(selectedUnderBox, 0);
  QVERIFY(w.button->isEnabled());
  QVERIFY(w.list->isEnabled());
  QVERIFY(!w.image->Image().isNull());

  // The next load, without the fault, lists everything.
  w.form.SetRowTexts(SaveTexts);
  w.Reload();
  QCOMPARE(w.Rows(), 4);
}

void TLoadAndPreviewTest::previewAfterLoadShowsRowZero_data() {
  QTest::addColumn<int>("storedHeight");
  QTest::newRow("rows top-down") << 3;
  QTest::newRow("rows bottom-up") << -3;
}

void TLoadAndPreviewTest::previewAfterLoadShowsRowZero() {
  QFETCH(int, storedHeight);
  QTemporaryDir dir;
  WriteSave(dir.path(), "a.save", SaveWithScreenshot(1, 5, storedHeight));
  WriteSave(dir.path(), "b.save", SaveWithScreenshot(2, 4, storedHeight));

  Window w(Args(dir.path()));
  QVERIFY(w.image->Image().isNull());
  w.Load();
  QCOMPARE(w.SelectedRow(), 0);
  // The load sorts by file name, so row zero is a.save.
  QCOMPARE(w.Text(0, 0), QStringLiteral("a.save"));
  QCOMPARE(w.image->Image().convertToFormat(QImage::Format_RGB32), ExpectedPicture(1, 5, storedHeight));
}

void TLoadAndPreviewTest::previewFollowsClicksAndKeys() {
  QTemporaryDir dir;
  for (std::uint32_t i = 0; i < 3; ++i)
    WriteSave(dir.path(), ("s" + std::to_string(i) + ".save").c_str(), SaveWithScreenshot(i, 3 + int(i), 2));
  Window w(Args(dir.path()));
  w.Show();
  w.Load();
  auto pictureOf = [&](int row) {
    const std::uint32_t index = std::uint32_t(w.Text(row, 0).mid(1, 1).toInt());
    return ExpectedPicture(index, 3 + int(index), 2);
  };
  QCOMPARE(w.image->Image(), pictureOf(0));

  QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, w.RowCentre(2));
  QCOMPARE(w.SelectedRow(), 2);
  QCOMPARE(w.image->Image(), pictureOf(2));

  // The keyboard moves the preview along with the selection.
  w.list->setFocus();
  QTest::keyClick(w.list, Qt::Key_Up);
  QCOMPARE(w.SelectedRow(), 1);
  QCOMPARE(w.image->Image(), pictureOf(1));

  // A click below the last row leaves the preview alone.
  const QPoint below(w.RowCentre(2).x(), w.list->visualRect(w.list->model()->index(2, 1)).bottom() + 40);
  QVERIFY(below.y() < w.list->viewport()->height());
  QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, below);
  QCOMPARE(w.image->Image(), pictureOf(1));
}

void TLoadAndPreviewTest::previewOfSaveWithoutScreenshot() {
  QTemporaryDir dir;
  savewriter::SaveContent noScreenshot = savewriter::SampleSave(4, 1, 1);
  noScreenshot.Screenshot.reset();  // a head of zeros: width 0, no bitmap
  WriteSave(dir.path(), "a.save", noScreenshot);
  WriteSave(dir.path(), "b.save", SaveWithScreenshot(5, 3, 3));

  Window w(Args(dir.path()));
  w.Load();
  const int withScreenshot = w.RowOf("b.save"), without = w.RowOf("a.save");
  w.list->setCurrentIndex(w.list->model()->index(withScreenshot, 0));
  QCOMPARE(w.image->Image(), ExpectedPicture(5, 3, 3));
  w.list->setCurrentIndex(w.list->model()->index(without, 0));
  QVERIFY(w.image->Image().isNull());
  QCOMPARE(w.panel->text(), QStringLiteral("screenshot"));
}

void TLoadAndPreviewTest::previewUnchangedForEmptyFolder() {
  QTemporaryDir dir;
  {
    Window empty(Args(dir.path()));
    empty.Load();
    QCOMPARE(empty.Rows(), 0);
    QVERIFY(empty.image->Image().isNull());
    QCOMPARE(empty.panel->text(), QStringLiteral("screenshot"));
    QVERIFY(empty.button->isEnabled());
  }

  WriteSave(dir.path(), "a.save", SaveWithScreenshot(6, 4, 4));
  Window w(Args(dir.path()));
  w.Load();
  QCOMPARE(w.image->Image(), ExpectedPicture(6, 4, 4));
  // The folder empties: the reload destroys the record, whose copy stays.
  fs::remove(PathOf(dir.path()) / "a.save");
  w.Reload();
  QCOMPARE(w.Rows(), 0);
  QCOMPARE(w.SelectedRow(), -1);
  QCOMPARE(w.image->Image(), ExpectedPicture(6, 4, 4));
  QVERIFY(w.button->isEnabled());
  QVERIFY(w.list->isEnabled());
}

void TLoadAndPreviewTest::doubleClickAsksFileManager() {
  QTemporaryDir dir;
  WriteSave(dir.path(), "Slot 03, \"harbour\".save", SaveWithScreenshot(1, 2, 2));
  WriteSave(dir.path(), "other.save", SaveWithScreenshot(2, 2, 2));
  Window w(Args(dir.path()));
  QStringList requests;
  w.form.SetFileManagerOpener([&requests](const QString& folder, const platform::TNativeString& fileName) {
    requests << folder + QLatin1Char('|') + QString::fromStdU16String(platform::DisplayName(fileName));
  });
  w.Show();
  w.Load();
  const int row = w.RowOf("Slot 03, \"harbour\".save");
  // A double click arrives as a click followed by the double click.
  QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, w.RowCentre(row));
  QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, {}, w.RowCentre(row));
  QCOMPARE(requests, QStringList{dir.path() + "|Slot 03, \"harbour\".save"});

  // Nothing selected, nothing asked.
  w.list->selectionModel()->clearSelection();
  w.form.lstMainDblClick();
  QCOMPARE(requests.size(), 1);
}

void TLoadAndPreviewTest::enterPressesPathButtonAndF5Reloads() {
  QTemporaryDir dir;
  WriteSave(dir.path(), "a.save", SaveWithScreenshot(1, 2, 2));
  Window w(Args(dir.path()));
  w.Show();
  w.Load();
  QSignalSpy pressed(w.button, &QPushButton::clicked);

  // Tab goes from the Path button to the list and back.
  w.button->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), w.list);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), w.button);

  // Enter presses the Path button from the list as well as from the button.
  // The focus is where it was after the load that the button started.
  w.list->setFocus();
  QTest::keyClick(w.list, Qt::Key_Return);
  w.WaitForLoad();
  QCOMPARE(pressed.count(), 1);
  QCOMPARE(QApplication::focusWidget(), w.list);
  w.button->setFocus();
  QTest::keyClick(w.button, Qt::Key_Enter, Qt::KeypadModifier);
  w.WaitForLoad();
  QCOMPARE(pressed.count(), 2);
  QCOMPARE(QApplication::focusWidget(), w.button);

  // F5 reloads the folder without the button.
  WriteSave(dir.path(), "b.save", SaveWithScreenshot(2, 2, 2));
  w.list->setFocus();
  QTest::keyClick(w.list, Qt::Key_F5);
  w.WaitForLoad();
  QCOMPARE(pressed.count(), 2);
  QCOMPARE(w.Rows(), 2);
  QCOMPARE(w.SelectedRow(), 0);
}

void TLoadAndPreviewTest::aSplitterDragFollowsTheLayoutRules() {
  QTemporaryDir dir;
  Window w(Args(dir.path()));
  w.form.resize(744, 409);
  w.Show();
  w.Load();
  QCOMPARE(w.splitter->sizes(), (QList<int>{597, 144}));
  QWidget* handle = w.splitter->handle(1);
  // Drags the handle so that the list would be toListWidth wide. The handle
  // moves with the drag, so every position is worked out from the splitter.
  auto drag = [&](int toListWidth) {
    const int y = handle->height() / 2;
    const int grip = handle->width() / 2;
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(grip, y));
    const QPoint target = w.splitter->mapToGlobal(QPoint(toListWidth + grip, 0));
    QTest::mouseMove(handle, QPoint(handle->mapFromGlobal(target).x(), y));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(handle->mapFromGlobal(target).x(), y));
    return w.splitter->sizes();
  };
  // The panes take what the layout rules give for the drag (their cases are
  // the rules' own tests): a preview left 20 pixels wide closes.
  const int total = 597 + 144;
  QCOMPARE(drag(total - 20), (QList<int>{total, 0}));
}

void TLoadAndPreviewTest::previewScaledToFit_data() {
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<int>("previewWidth");
  QTest::addColumn<QSize>("shown");
  QTest::newRow("fits: natural size") << QSize(64, 36) << 144 << QSize(64, 36);
  QTest::newRow("too wide: scaled to the width") << QSize(400, 100) << 144 << QSize(144, 36);
  QTest::newRow("too tall: scaled to the height") << QSize(20, 1000) << 144 << QSize(8, 376);
  QTest::newRow("widened, still too wide: larger") << QSize(400, 100) << 300 << QSize(300, 75);
  QTest::newRow("widened past it: natural size") << QSize(400, 100) << 444 << QSize(400, 100);
}

void TLoadAndPreviewTest::previewScaledToFit() {
  QFETCH(QSize, picture);
  QFETCH(int, previewWidth);
  QFETCH(QSize, shown);
  QTemporaryDir dir;
  WriteSave(dir.path(), "a.save", CheckeredSave(picture.width(), picture.height()));
  Window w(Args(dir.path()));
  w.form.resize(744, 409);
  w.Show();
  w.Load();
  w.splitter->setSizes({744 - 3 - previewWidth, previewWidth});
  QTRY_COMPARE(w.image->width(), previewWidth);
  const int viewHeight = w.image->height();
  QCOMPARE(viewHeight, 376);

  // Centred both ways, the aspect ratio unchanged.
  const QRect rect = w.image->PictureRect();
  QCOMPARE(rect.size(), shown);
  QCOMPARE(rect.topLeft(), QPoint((previewWidth - shown.width()) / 2, (viewHeight - shown.height()) / 2));
  const QImage screen = w.image->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(screen.size(), w.image->size());
  const QRgb background = screen.pixel(0, 0);
  if (rect.left() > 0) QCOMPARE(screen.pixel(rect.left() - 1, rect.center().y()), background);
  if (rect.top() > 0) QCOMPARE(screen.pixel(rect.center().x(), rect.top() - 1), background);
  int grey = 0, pure = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const int value = qGray(screen.pixel(x, y));
      (value > 40 && value < 215 ? grey : pure)++;
    }
  if (shown == picture) {
    // Pixel for pixel.
    QCOMPARE(grey, 0);
    QCOMPARE(qGray(screen.pixel(rect.topLeft())), 0);
    QCOMPARE(qGray(screen.pixel(rect.topLeft() + QPoint(1, 0))), 255);
  } else {
    // Smoothly: the black and white pixels blend; dropping every other
    // pixel would leave them pure.
    QVERIFY2(grey > pure * 9, qPrintable(QStringLiteral("%1 grey, %2 pure").arg(grey).arg(pure)));
  }
}

QTEST_MAIN(TLoadAndPreviewTest)
#include "LoadAndPreviewTest.moc"
