// Following a folder: a change is reported once it has settled, a burst of
// changes once, a save rewritten in place too, and nothing after Stop or
// from a folder no longer watched.
#include <QFile>
#include <QFileSystemWatcher>

#include "WindowFixture.h"
#include "mainwindow/FolderWatch.h"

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

QTEST_MAIN(TFolderWatchTest)
#include "FolderWatchTest.moc"
