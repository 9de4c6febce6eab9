// A save whose reads never return (a dead network share) never holds the
// window: Esc lists what was read and gives the window back, and closing
// the window returns while the reading is still held.
#include <QElapsedTimer>

#include "../support/StuckFile.h"
#include "WindowFixture.h"
#include "mainwindow/SaveTreeView.h"

using namespace windowtest;

class TStuckFileWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void escapeListsWhatWasReadAndClosingReturns_data();
  void escapeListsWhatWasReadAndClosingReturns();
};

void TStuckFileWindowTest::escapeListsWhatWasReadAndClosingReturns_data() {
  QTest::addColumn<int>("jobs");
  QTest::newRow("one reader") << 1;
  QTest::newRow("four readers") << 4;
}

void TStuckFileWindowTest::escapeListsWhatWasReadAndClosingReturns() {
  QFETCH(int, jobs);
  QTemporaryDir dir;
  WriteThreeSaves(dir.path());
  WriteSave(dir.path(), "stuck.save", SaveWithScreenshot(7, 2, 2));
  const TStuckScope stuck(platform::NativeFromDisplay(u"stuck.save"));
  auto w = std::make_unique<Window>(Args(dir.path()));
  w->form.SetLoadSettings([jobs](TLoadSettings& settings) { settings.Jobs = unsigned(jobs); });
  w->form.resize(744, 409);
  w->Show();
  QCoreApplication::sendPostedEvents(&w->form, TfrmMain::WM_DOLOAD);
  QVERIFY(Stuck().WaitHeld());
  QVERIFY(w->form.Loading());
  QTest::keyClick(&w->form, Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!w->form.Loading(), 20000);
  // The other saves are listed; the one that never answered is not.
  QStringList files = w->Files();
  files.sort(Qt::CaseInsensitive);
  QCOMPARE(files, (QStringList{"a.save", "B.save", "c.save"}));
  QVERIFY(w->button->isEnabled() && w->list->isEnabled());
  const QLabel* status = w->form.findChild<QLabel*>("lblStatus");
  QCOMPARE(status->text(), QStringLiteral("Loading was stopped: the list is incomplete, with 3 of 4 saves."));

  // A second load meets the same file; closing the window meanwhile returns.
  w->form.btnPathClick(nullptr);
  QVERIFY(w->form.Loading());
  QElapsedTimer closing;
  closing.start();
  w.reset();
  QVERIFY2(closing.elapsed() < 10000, qPrintable(QString::number(closing.elapsed())));
}

QTEST_MAIN(TStuckFileWindowTest)
#include "StuckFileWindowTest.moc"
