// The window driven as a user drives it: key presses and mouse moves sent to
// the X server through its test extension (xdotool), so that they arrive by
// the same path as the user's, focus and shortcuts included.
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <chrono>
#include <thread>

#include "WindowFixture.h"
#include "mainwindow/SaveTreeView.h"

using namespace windowtest;

namespace {

// Runs xdotool with arguments and waits for it.
bool XDo(const QStringList& arguments) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), arguments);
  return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

// Gives the window the keyboard focus as a window manager would.
bool FocusWindow(QWidget& window) {
  return XDo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window.winId())});
}

bool PressKey(const QString& key) { return XDo({QStringLiteral("key"), key}); }

// (Without --sync, which waits for ever when the pointer is there already.)
bool MoveMouse(QPoint global) {
  const bool moved = XDo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
  QTest::qWait(50);
  return moved;
}

// Shows the window and gives it the focus: with no window manager on the
// test's X server, nothing else would.
void ShowFocused(Window& w) {
  w.form.resize(744, 409);
  w.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w.form));
  QVERIFY(FocusWindow(w.form));
  QTRY_VERIFY(w.form.isActiveWindow());
}

// What a paste of target from the clipboard gives another program, read
// while the window serves the X selection.
QByteArray Paste(const QString& target) {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                        QStringLiteral("-t"), target});
  QElapsedTimer limit;
  limit.start();
  while (xclip.state() != QProcess::NotRunning && limit.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    xclip.waitForFinished(10);
  }
  return xclip.readAllStandardOutput();
}

bool Click(QPoint global) { return MoveMouse(global) && XDo({QStringLiteral("click"), QStringLiteral("1")}); }

// The window on three saves, shown with the focus and loaded.
struct ThreeSaves {
  ThreeSaves() : w(Written(dir)) {}
  static QStringList Written(const QTemporaryDir& folder) {
    WriteThreeSaves(folder.path());
    return Args(folder.path());
  }
  void Start() {
    ShowFocused(w);
    w.Load();
  }
  QTemporaryDir dir;
  Window w;
};

}  // namespace

class TRealInputTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void arrowKeysMoveTheSelectionAndThePreview();
  void escapeStopsALoadWhileBothControlsAreDisabled();
  void aClickOnATitleSortsWithTheUpArrow();
  void draggingTheSplitterWidensThePreview();
  void ctrlCCopiesTheSelectedSaveForAFileManager();
  void theMenuKeyAndShiftF10OpenTheRowMenu();
  void ctrlWAndCtrlQCloseTheWindow_data();
  void ctrlWAndCtrlQCloseTheWindow();
};

void TRealInputTest::initTestCase() {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) QSKIP("needs an X server");
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) QSKIP("needs xdotool");
}

void TRealInputTest::arrowKeysMoveTheSelectionAndThePreview() {
  ThreeSaves saves;
  saves.Start();
  Window& w = saves.w;
  QTRY_VERIFY(w.list->hasFocus());
  QCOMPARE(w.SelectedRow(), 0);
  QVERIFY(PressKey(QStringLiteral("Down")));
  QTRY_COMPARE(w.SelectedRow(), 1);
  // B.save has a 3 x 2 screenshot.
  QTRY_COMPARE(w.image->Image(), ExpectedPicture(2, 3, 2));
  const int loads = w.form.Cycle().LoadsCompleted();
  QVERIFY(PressKey(QStringLiteral("F5")));
  QTRY_COMPARE(w.form.Cycle().LoadsCompleted(), loads + 1);
}

void TRealInputTest::escapeStopsALoadWhileBothControlsAreDisabled() {
  QTemporaryDir dir;
  for (std::uint32_t i = 0; i < 300; ++i)
    WriteSave(dir.path(), ("s" + std::to_string(1000 + i) + ".save").c_str(), SaveWithScreenshot(i, 2, 2));
  Window w(Args(dir.path()));
  // A load of some fifteen seconds, one file after the other.
  w.form.SetLoadSettings([](TLoadSettings& settings) {
    settings.Jobs = 1;
    settings.Read = [](TVordaSave&, bool, std::size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
  });
  ShowFocused(w);
  QCoreApplication::sendPostedEvents(&w.form, TfrmMain::WM_DOLOAD);
  QVERIFY(w.form.Loading());
  // The progress shows while the controls are disabled.
  QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TSaveTreeView*>(w.list)->EmptyText().startsWith("Loading saves: "), 5000);
  QVERIFY(!w.button->isEnabled() && !w.list->isEnabled());
  QVERIFY(PressKey(QStringLiteral("Escape")));
  QTRY_VERIFY_WITH_TIMEOUT(!w.form.Loading(), 5000);
  const QLabel* status = w.form.findChild<QLabel*>("lblStatus");
  QVERIFY(status && status->isVisible());
  QVERIFY2(status->text().startsWith("Loading was stopped: the list is incomplete, with "), qPrintable(status->text()));
  QVERIFY(w.Rows() > 0 && w.Rows() < 300);
}

void TRealInputTest::aClickOnATitleSortsWithTheUpArrow() {
  ThreeSaves saves;
  saves.Start();
  Window& w = saves.w;
  QHeaderView* header = w.Header();
  const QPoint chapter(header->sectionViewportPosition(scChapter) + header->sectionSize(scChapter) / 2,
                       header->height() / 2);
  QVERIFY(Click(header->viewport()->mapToGlobal(chapter)));
  QTRY_COMPARE(w.Files(), kAscending[scChapter]);
  QCOMPARE(w.ArrowColumn(), int(scChapter));
  QCOMPARE(w.ArrowOrder(), Qt::AscendingOrder);
  // A second click, not a double-click.
  QTest::qWait(QApplication::doubleClickInterval() + 100);
  QVERIFY(Click(header->viewport()->mapToGlobal(chapter)));
  QTRY_COMPARE(w.Files(), Reversed(kAscending[scChapter]));
  QCOMPARE(w.ArrowOrder(), Qt::DescendingOrder);
}

void TRealInputTest::draggingTheSplitterWidensThePreview() {
  ThreeSaves saves;
  saves.Start();
  Window& w = saves.w;
  const int before = w.splitter->sizes().value(1);
  QSplitterHandle* handle = w.splitter->handle(1);
  const QPoint grip = handle->mapToGlobal(handle->rect().center());
  QVERIFY(MoveMouse(grip));
  QVERIFY(XDo({QStringLiteral("mousedown"), QStringLiteral("1")}));
  QVERIFY(MoveMouse(grip - QPoint(50, 0)));
  QVERIFY(MoveMouse(grip - QPoint(100, 0)));
  QVERIFY(XDo({QStringLiteral("mouseup"), QStringLiteral("1")}));
  // (To a pixel: where in the handle the drag took hold.)
  QTRY_VERIFY(std::abs(w.splitter->sizes().value(1) - (before + 100)) <= 1);
  // The picture stays centred in the wider preview.
  QTRY_VERIFY(std::abs(w.image->PictureRect().center().x() - w.image->rect().center().x()) <= 1);
}

void TRealInputTest::ctrlCCopiesTheSelectedSaveForAFileManager() {
  if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) QSKIP("needs xclip");
  ThreeSaves saves;
  saves.Start();
  Window& w = saves.w;
  QTRY_VERIFY(w.list->hasFocus());
  QVERIFY(PressKey(QStringLiteral("Down")));
  QTRY_COMPARE(w.SelectedRow(), 1);
  QVERIFY(PressKey(QStringLiteral("ctrl+c")));
  const QString path = QDir(saves.dir.path()).absoluteFilePath(QStringLiteral("B.save"));
  const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
  QTRY_COMPARE(Paste(QStringLiteral("text/uri-list")).trimmed(), uri);
  QCOMPARE(Paste(QStringLiteral("UTF8_STRING")), path.toUtf8());
  QCOMPARE(Paste(QStringLiteral("x-special/gnome-copied-files")), "copy\n" + uri);
}

void TRealInputTest::theMenuKeyAndShiftF10OpenTheRowMenu() {
  if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) QSKIP("needs xclip");
  ThreeSaves saves;
  Window& w = saves.w;
  QStringList opened;
  w.form.SetFileManagerOpener([&opened](const QString& folder, const platform::TNativeString& fileName) {
    opened << QDir(folder).absolutePath() + QLatin1Char('|') + QString::fromStdString(fileName);
  });
  saves.Start();
  QTRY_VERIFY(w.list->hasFocus());
  for (const QString& key : {QStringLiteral("Menu"), QStringLiteral("shift+F10")}) {
    QVERIFY(PressKey(key));
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    QStringList titles;
    for (const QAction* action : menu->actions()) titles << action->text();
    QCOMPARE(titles, (QStringList{"&Show in folder", "&Open folder", "Copy &path", "Copy &name"}));
    QVERIFY(PressKey(QStringLiteral("Escape")));
    QTRY_VERIFY(!QApplication::activePopupWidget());
  }
  // An entry chosen by its letter: "Copy name" of the selected save.
  QVERIFY(PressKey(QStringLiteral("Menu")));
  QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
  QVERIFY(PressKey(QStringLiteral("n")));
  QTRY_COMPARE(Paste(QStringLiteral("UTF8_STRING")), QByteArray("a.save"));
  // A right-click on another row acts on that row: "Open folder".
  const int row = w.RowOf("c.save");
  QVERIFY(Click(w.list->viewport()->mapToGlobal(w.RowCentre(row))));
  QVERIFY(XDo({QStringLiteral("click"), QStringLiteral("3")}));
  QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
  QCOMPARE(w.SelectedRow(), row);
  QVERIFY(PressKey(QStringLiteral("o")));
  QTRY_COMPARE(opened, QStringList{QDir(saves.dir.path()).absolutePath() + QLatin1Char('|')});
}

void TRealInputTest::ctrlWAndCtrlQCloseTheWindow_data() {
  QTest::addColumn<QString>("key");
  QTest::newRow("Ctrl+W") << QStringLiteral("ctrl+w");
  QTest::newRow("Ctrl+Q") << QStringLiteral("ctrl+q");
}

void TRealInputTest::ctrlWAndCtrlQCloseTheWindow() {
  QFETCH(QString, key);
  ThreeSaves saves;
  saves.Start();
  Window& w = saves.w;
  QVERIFY(PressKey(key));
  QTRY_VERIFY(!w.form.isVisible());
}

QTEST_MAIN(TRealInputTest)
#include "RealInputTest.moc"
