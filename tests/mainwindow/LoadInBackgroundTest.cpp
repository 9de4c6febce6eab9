// The load in the background: the window paints, resizes and answers while
// files are read, Esc stops the load with the saves read so far listed,
// closing during a load ends it at once, and every save previews its own
// screenshot whether or not the window kept it in memory.
#include <QElapsedTimer>
#include <QProgressBar>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "PaintCounter.h"
#include "WindowFixture.h"
#include "mainwindow/SaveTreeView.h"

using namespace windowtest;

namespace {

// Holds up the load at a record: the first Allowed records pass, the next
// one waits in its worker until Open().
class Gate {
 public:
  explicit Gate(int allowed) : allowed_(allowed) {}
  ~Gate() { Open(); }

  std::function<void(TVordaSave&, bool, std::size_t)> Hook() {
    return [this](TVordaSave&, bool, std::size_t) {
      std::unique_lock<std::mutex> hold(lock_);
      ++calls_;
      opened_.wait(hold, [this] { return open_ || calls_ <= allowed_; });
    };
  }
  void Open() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable opened_;
  int allowed_;
  int calls_ = 0;
  bool open_ = false;
};

QString SaveName(int i) { return QStringLiteral("s%1.save").arg(i); }

void WriteSaves(const QString& dir, int count, int width) {
  for (int i = 0; i < count; ++i)
    WriteSave(dir, SaveName(i).toUtf8().constData(), SaveWithScreenshot(std::uint32_t(i), width + i, 3));
}

// Starts the first load without waiting for it.
void StartLoad(Window& w) { QCoreApplication::sendPostedEvents(&w.form, TfrmMain::WM_DOLOAD); }

}  // namespace

class TLoadInBackgroundTest : public QObject {
  Q_OBJECT

 private slots:
  void windowAnswersDuringALoadAndEscStopsIt();
  void closingDuringALoadEndsItAtOnce();
  void everySavePreviewsItsOwnScreenshot();
  void keyboardWorksAtOnceAfterTheFirstLoad();
};

void TLoadInBackgroundTest::windowAnswersDuringALoadAndEscStopsIt() {
  QTemporaryDir dir;
  WriteSaves(dir.path(), 6, 2);
  Gate gate(2);
  Window w(Args(dir.path()));
  // One worker reads the files in the folder's order, so that the third
  // record is the one held up.
  w.form.SetLoadSettings([&gate](TLoadSettings& settings) {
    settings.Jobs = 1;
    settings.Read = gate.Hook();
  });
  w.form.resize(744, 409);
  w.Show();
  auto* view = qobject_cast<TSaveTreeView*>(w.list);
  QVERIFY(view);
  auto* status = w.form.findChild<QLabel*>("lblStatus");
  QVERIFY(status);
  QSignalSpy pressed(w.button, &QPushButton::clicked);

  StartLoad(w);
  QVERIFY(w.form.Loading());
  QTRY_COMPARE(view->EmptyText(), QStringLiteral("Loading saves: 2 of 6 (Esc stops)"));
  // The bar beside it, with the same words.
  auto* bar = w.form.findChild<QProgressBar*>();
  QVERIFY(bar);
  QVERIFY(bar->isVisible());
  QCOMPARE(bar->maximum(), 6);
  QCOMPARE(bar->value(), 2);
  QCOMPARE(bar->format(), QStringLiteral("Loading saves: 2 of 6 (Esc stops)"));
  QVERIFY(!w.button->isEnabled());
  QVERIFY(!w.list->isEnabled());
  QCOMPARE(w.Rows(), 0);

  // It paints, resizes and runs its events meanwhile.
  const PaintCounter paints(w.list->viewport());
  w.list->viewport()->update();
  QTRY_VERIFY(paints.Paints() > 0);
  const int listWidth = w.list->width();
  w.form.resize(900, 500);
  QTRY_VERIFY(w.list->width() > listWidth);
  bool timerRan = false;
  QTimer::singleShot(0, &w.form, [&timerRan] { timerRan = true; });
  QTRY_VERIFY(timerRan);
  // Enter and F5 start no second load.
  QTest::keyClick(&w.form, Qt::Key_Return);
  QTest::keyClick(&w.form, Qt::Key_F5);
  QCOMPARE(pressed.count(), 0);
  QVERIFY(w.form.Loading());

  // Esc: the load ends with the saves read to their end, in file-name order.
  QTest::keyClick(&w.form, Qt::Key_Escape);
  gate.Open();
  w.WaitForLoad();
  QCOMPARE(w.Rows(), 3);
  QStringList files = w.Files();
  std::sort(files.begin(), files.end());
  QCOMPARE(w.Files(), files);
  QCOMPARE(w.ArrowColumn(), int(scFile));
  QCOMPARE(w.SelectedRow(), 0);
  QVERIFY(!w.image->Image().isNull());
  QVERIFY(w.button->isEnabled());
  QVERIFY(w.list->isEnabled());
  QVERIFY(status->isVisible());
  QCOMPARE(status->text(), QStringLiteral("Loading was stopped: the list is incomplete, with 3 of 6 saves."));
  QVERIFY(!bar->isVisible());

  // The next load lists the whole folder and says nothing more.
  w.form.SetLoadSettings({});
  w.Reload();
  QCOMPARE(w.Rows(), 6);
  QVERIFY(!status->isVisible());
  QCOMPARE(view->EmptyText(), QString());
}

void TLoadInBackgroundTest::closingDuringALoadEndsItAtOnce() {
  QTemporaryDir dir;
  WriteSaves(dir.path(), 40, 2);
  auto w = std::make_unique<Window>(Args(dir.path()));
  // Files that take half a second each on two workers: the load would last
  // ten seconds, twice the hang limit below, so a window that waited for the
  // load to end before closing fails.
  w->form.SetLoadSettings([](TLoadSettings& settings) {
    settings.Jobs = 2;
    settings.Read = [](TVordaSave&, bool, std::size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(500)); };
  });
  w->Show();
  StartLoad(*w);
  auto* view = qobject_cast<TSaveTreeView*>(w->list);
  QTRY_VERIFY(view->EmptyText().startsWith(QStringLiteral("Loading saves: ")) &&
              !view->EmptyText().startsWith(QStringLiteral("Loading saves: 0 ")));
  QVERIFY(w->form.Loading());

  QElapsedTimer closing;
  closing.start();
  w->form.close();
  w.reset();
  const qint64 ms = closing.elapsed();
  qInfo("closed during a load in %lld ms", ms);
  // A hang limit only: the load's thread sees the stop after one file.
  QVERIFY2(ms < 5000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
}

void TLoadInBackgroundTest::everySavePreviewsItsOwnScreenshot() {
  QTemporaryDir dir;
  const int count = 8;
  WriteSaves(dir.path(), count, 4);
  Window w(Args(dir.path()));
  // Room for about three of the screenshots (4 x 3 to 11 x 3 pixels).
  w.form.SetLoadSettings([](TLoadSettings& settings) { settings.KeptScreenshotMemory = 300; });
  w.form.resize(744, 409);
  w.Show();
  w.Load();
  QCOMPARE(w.Rows(), count);
  QStringList released;
  for (int row = 0; row < count; ++row)
    if (w.form.Cycle().List().Row(row)->ScreenshotReleased) released << w.Text(row, scFile);
  QVERIFY2(released.size() >= 4, qPrintable(released.join(' ')));

  auto select = [&](const QString& file) { w.list->setCurrentIndex(w.list->model()->index(w.RowOf(file), 0)); };
  auto pictureOf = [](int i) { return ExpectedPicture(std::uint32_t(i), 4 + i, 3); };
  // Each save shows its own screenshot, kept or read again, in any order.
  for (int i : {7, 0, 5, 2, 6, 1, 4, 3}) {
    select(SaveName(i));
    QTRY_COMPARE(w.image->Image(), pictureOf(i));
    QCOMPARE(w.image->accessibleName(), QStringLiteral("Screenshot of %1").arg(SaveName(i)));
  }

  // Moving on before a screenshot arrives: only the last row's shows.
  for (const QString& file : released) select(file);
  const int last = released.last().mid(1, 1).toInt();
  QTRY_COMPARE(w.image->Image(), pictureOf(last));
  QTest::qWait(100);
  QCOMPARE(w.image->Image(), pictureOf(last));

  // A file changed since the load shows what it holds now; a file gone shows
  // none.
  const QString changed = released[0], gone = released[1];
  WriteSave(dir.path(), changed.toUtf8().constData(), SaveWithScreenshot(20, 6, 3));
  fs::remove(PathOf(dir.path()) / gone.toStdString());
  select(changed);
  QTRY_COMPARE(w.image->Image(), ExpectedPicture(20, 6, 3));
  select(gone);
  QTRY_COMPARE(w.image->accessibleName(), QStringLiteral("No screenshot of %1").arg(gone));
  QVERIFY(w.image->Image().isNull());
}

void TLoadInBackgroundTest::keyboardWorksAtOnceAfterTheFirstLoad() {
  QTemporaryDir dir;
  WriteSaves(dir.path(), 3, 2);
  Gate gate(0);
  Window w(Args(dir.path()));
  w.form.SetLoadSettings([&gate](TLoadSettings& settings) { settings.Read = gate.Hook(); });
  // As at start-up: the first load starts before the window is active and
  // is still under way, its controls disabled, when the window becomes so.
  w.form.show();
  StartLoad(w);
  QVERIFY(w.form.Loading());
  QApplication::setActiveWindow(&w.form);
  QVERIFY(QTest::qWaitForWindowActive(&w.form));
  gate.Open();
  w.WaitForLoad();
  QCOMPARE(w.SelectedRow(), 0);

  // The first arrow key moves the selection.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QCOMPARE(w.SelectedRow(), 1);
  // Tab still goes between the list and the Path button.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), w.button);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), w.list);
}

QTEST_MAIN(TLoadInBackgroundTest)
#include "LoadInBackgroundTest.moc"
