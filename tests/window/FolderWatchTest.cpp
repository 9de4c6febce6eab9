// Following a folder: a change is reported once it has settled, a burst of
// changes once, a save rewritten in place too, and nothing after Stop or
// from a folder no longer watched; the window lists its folder again on its
// own, keeping the selected save and the sort.
#include <QFile>
#include <QFileSystemWatcher>
#include <atomic>
#include <chrono>
#include <thread>

#include "WindowFixture.h"
#include "mainwindow/FolderWatch.h"
#include "mainwindow/SaveListView.h"

using namespace windowtest;

namespace {

// Hang limit for a change to be reported, not a speed target.
constexpr int kReportLimitMs = 10000;
// Settle time in these tests: long enough that a burst written back to back
// falls well within it.
constexpr int kSettleMs = 300;

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class TFolderWatchTest : public QObject {
  Q_OBJECT

 private slots:
  void reportsAChangeOnceItHasSettled_data();
  void reportsAChangeOnceItHasSettled();
  void aBurstOfChangesIsReportedOnce();
  void nothingIsReportedAfterStopOrFromAFolderNoLongerWatched();
  void theWindowFollowsItsFolderKeepingTheSelectedSave();
  void aChangeDuringALoadIsTakenUpAfterItAndAStoppedListStays();
};

void TFolderWatchTest::reportsAChangeOnceItHasSettled_data() {
  QTest::addColumn<QString>("change");
  QTest::newRow("save added") << "add";
  QTest::newRow("save removed") << "remove";
  QTest::newRow("save renamed") << "rename";
  QTest::newRow("save rewritten in place") << "rewrite";
}

void TFolderWatchTest::reportsAChangeOnceItHasSettled() {
  QFETCH(QString, change);
  QTemporaryDir dir;
  const QString save = dir.filePath(QStringLiteral("a.save"));
  WriteBytes(save, "first");
  TFolderWatch watch(nullptr, kSettleMs);
  QSignalSpy settled(&watch, &TFolderWatch::Settled);
  watch.Watch(dir.path(), {save});

  if (change == "add") WriteBytes(dir.filePath(QStringLiteral("b.save")), "new");
  if (change == "remove") QVERIFY(QFile::remove(save));
  if (change == "rename") QVERIFY(QFile::rename(save, dir.filePath(QStringLiteral("c.save"))));
  if (change == "rewrite") WriteBytes(save, "second");

  QVERIFY(settled.wait(kReportLimitMs));
  QCOMPARE(settled.count(), 1);
}

void TFolderWatchTest::aBurstOfChangesIsReportedOnce() {
  QTemporaryDir dir;
  TFolderWatch watch(nullptr, kSettleMs);
  QSignalSpy settled(&watch, &TFolderWatch::Settled);
  watch.Watch(dir.path(), {});
  // As a game saves: a temporary file, written, renamed over the save.
  for (int i = 0; i < 5; ++i) {
    const QString temporary = dir.filePath(QStringLiteral("slot.tmp"));
    WriteBytes(temporary, QByteArray(1000, char('a' + i)));
    QFile::remove(dir.filePath(QStringLiteral("slot.save")));
    QVERIFY(QFile::rename(temporary, dir.filePath(QStringLiteral("slot.save"))));
  }
  QVERIFY(settled.wait(kReportLimitMs));
  // Nothing more follows once the folder is at rest.
  QTest::qWait(3 * kSettleMs);
  QCOMPARE(settled.count(), 1);
}

void TFolderWatchTest::nothingIsReportedAfterStopOrFromAFolderNoLongerWatched() {
  QTemporaryDir first;
  QTemporaryDir second;
  TFolderWatch watch(nullptr, kSettleMs);
  QSignalSpy settled(&watch, &TFolderWatch::Settled);
  watch.Watch(first.path(), {});
  watch.Watch(second.path(), {});
  WriteBytes(first.filePath(QStringLiteral("x.save")), "x");
  // A change in the folder watched now is reported; by then the one in the
  // folder watched before would have been too.
  WriteBytes(second.filePath(QStringLiteral("y.save")), "y");
  QVERIFY(settled.wait(kReportLimitMs));
  QTest::qWait(3 * kSettleMs);
  QCOMPARE(settled.count(), 1);

  // A change that has not settled when the watch stops is never reported.
  WriteBytes(second.filePath(QStringLiteral("z.save")), "z");
  QTest::qWait(kSettleMs / 3);
  watch.Stop();
  WriteBytes(second.filePath(QStringLiteral("w.save")), "w");
  QTest::qWait(3 * kSettleMs);
  QCOMPARE(settled.count(), 1);
}

void TFolderWatchTest::theWindowFollowsItsFolderKeepingTheSelectedSave() {
  QTemporaryDir dir;
  WriteThreeSaves(dir.path());
  Window w(Args(dir.path()));
  // Every load composes the texts of every save.
  std::atomic<int> composed{0};
  w.form.SetRowTexts([&composed](const TVordaSave& save) {
    ++composed;
    return SaveRowTexts(save);
  });
  w.Show();
  w.Load();
  // Sorted by name, a.save selected.
  w.ClickHeader(scName);
  QCOMPARE(w.Files(), kAscending[scName]);
  QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, w.RowCentre(w.RowOf("a.save")));
  QCOMPARE(w.image->Image(), ExpectedPicture(1, 2, 2));

  // The game saves a new slot: listed in the order of the sort chosen, the
  // selection where it was.
  savewriter::SaveContent d = SaveWithShot(4, 2, 2);
  d.Name = u"bravo";
  WriteSave(dir.path(), "d.save", d);
  QTRY_COMPARE_WITH_TIMEOUT(w.Rows(), 4, kReportLimitMs);
  QCOMPARE(w.Files(), QStringList({"B.save", "d.save", "a.save", "c.save"}));
  QCOMPARE(w.SelectedRow(), w.RowOf("a.save"));
  QCOMPARE(w.image->Image(), ExpectedPicture(1, 2, 2));
  // The next click on the name's header turns the order, as it would have.
  w.ClickHeader(scName);
  QCOMPARE(w.Files(), QStringList({"c.save", "a.save", "d.save", "B.save"}));
  w.ClickHeader(scName);
  QCOMPARE(w.Files(), QStringList({"B.save", "d.save", "a.save", "c.save"}));

  // The selected save rewritten in place: its new screenshot is shown.
  savewriter::SaveContent a = SaveWithShot(5, 3, 2);
  a.Name = u"charlie";
  WriteSave(dir.path(), "a.save", a);
  QTRY_COMPARE_WITH_TIMEOUT(w.image->Image(), ExpectedPicture(5, 3, 2), kReportLimitMs);
  QCOMPARE(w.SelectedRow(), w.RowOf("a.save"));

  // Another save removed; then the selected one, whose place the first row
  // takes.
  QVERIFY(QFile::remove(dir.filePath("c.save")));
  QTRY_COMPARE_WITH_TIMEOUT(w.Rows(), 3, kReportLimitMs);
  QCOMPARE(w.SelectedRow(), w.RowOf("a.save"));
  QVERIFY(QFile::remove(dir.filePath("a.save")));
  QTRY_COMPARE_WITH_TIMEOUT(w.Rows(), 2, kReportLimitMs);
  QCOMPARE(w.Files(), QStringList({"B.save", "d.save"}));
  QCOMPARE(w.SelectedRow(), 0);

  // At rest, the window does not list the folder again: its own reading
  // changes nothing it follows.
  QTest::qWait(3 * TFolderWatch::kSettleMilliseconds);
  const int atRest = composed;
  QTest::qWait(3 * TFolderWatch::kSettleMilliseconds);
  QCOMPARE(int(composed), atRest);

  // A change while the folder dialog is up is taken up once it is closed,
  // not under the dialog.
  int rowsUnderTheDialog = -1;
  w.form.SetFolderDialog([&](QWidget*, const QString&, const QUrl&) {
    WriteSave(dir.path(), "e.save", SaveWithShot(6, 2, 2));
    QTest::qWait(3 * TFolderWatch::kSettleMilliseconds);
    rowsUnderTheDialog = w.Rows();
    return QUrl();
  });
  w.button->click();
  QCOMPARE(rowsUnderTheDialog, 2);
  QTRY_COMPARE_WITH_TIMEOUT(w.Rows(), 3, kReportLimitMs);
}

void TFolderWatchTest::aChangeDuringALoadIsTakenUpAfterItAndAStoppedListStays() {
  QTemporaryDir dir;
  WriteThreeSaves(dir.path());
  Window w(Args(dir.path()));
  // Each record waits in the load's worker until the test lets it go.
  std::atomic<bool> go{false};
  std::atomic<int> composed{0};
  w.form.SetLoadSettings([&go](TLoadSettings& settings) {
    settings.Jobs = 1;
    settings.Read = [&go](TVordaSave&, bool, std::size_t) {
      while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
  });
  w.form.SetRowTexts([&composed](const TVordaSave& save) {
    ++composed;
    return SaveRowTexts(save);
  });
  auto* view = qobject_cast<TSaveListView*>(w.list);
  QVERIFY(view);

  // The folder has been listed and the load waits at its first save when
  // the game saves a new slot.
  QCoreApplication::sendPostedEvents(&w.form, TfrmMain::WM_DOLOAD);
  QTRY_COMPARE_WITH_TIMEOUT(view->EmptyText(), QStringLiteral("Loading saves: 0 of 3"), kReportLimitMs);
  WriteSave(dir.path(), "d.save", SaveWithShot(4, 2, 2));
  QTest::qWait(3 * TFolderWatch::kSettleMilliseconds);
  QVERIFY(w.form.Loading());
  // Let go, the load ends and the change is taken up after it. (Whether the
  // list of three shows before the next load begins depends on the timing.)
  go = true;
  QTRY_COMPARE_WITH_TIMEOUT(w.Rows(), 4, kReportLimitMs);
  w.WaitForLoad();

  // A load the user stopped leaves the list as it is: the window does not
  // load the whole folder again on the next change.
  go = false;
  w.form.btnPathClick(nullptr);
  QTRY_COMPARE_WITH_TIMEOUT(view->EmptyText(), QStringLiteral("Loading saves: 0 of 4"), kReportLimitMs);
  w.form.StopLoad();
  go = true;
  w.WaitForLoad();
  const int stoppedRows = w.Rows();
  QVERIFY(stoppedRows < 4);
  const int atStop = composed;
  WriteSave(dir.path(), "e.save", SaveWithShot(5, 2, 2));
  QTest::qWait(3 * TFolderWatch::kSettleMilliseconds);
  QVERIFY(!w.form.Loading());
  QCOMPARE(w.Rows(), stoppedRows);
  QCOMPARE(int(composed), atStop);
}

QTEST_MAIN(TFolderWatchTest)
#include "FolderWatchTest.moc"
