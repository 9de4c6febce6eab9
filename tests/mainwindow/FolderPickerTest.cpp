// The folder picker: the Path button's dialog and load, and BrowseForFolder
// with the answers a dialog can give.
#include "WindowFixture.h"

using namespace windowtest;

class TFolderPickerTest : public QObject {
  Q_OBJECT

 private slots:
  void folderPicker_data();
  void folderPicker();
  void browseForFolder_data();
  void browseForFolder();
};

void TFolderPickerTest::folderPicker_data() {
  QTest::addColumn<QString>("answer");  // "cancel", "saves", "empty" or a URL
  QTest::addColumn<bool>("chosen");
  QTest::newRow("cancel") << "cancel" << false;
  QTest::newRow("folder with saves") << "saves" << true;
  QTest::newRow("folder without saves") << "empty" << true;
  QTest::newRow("network folder") << "sftp://host/home/saves" << false;
  QTest::newRow("virtual folder") << "trash:/" << false;
}

void TFolderPickerTest::folderPicker() {
  QFETCH(QString, answer);
  QFETCH(bool, chosen);
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath("first"));
  QVERIFY(QDir(dir.path()).mkpath("saves"));
  QVERIFY(QDir(dir.path()).mkpath("empty"));
  const QString first = dir.path() + "/first";
  WriteThreeSaves(first);
  WriteSave(dir.path() + "/saves", "x.save", SaveWithScreenshot(7, 2, 2));
  WriteSave(dir.path() + "/saves", "Y.save", SaveWithScreenshot(8, 2, 2));

  Window w(Args(first));
  FolderDialog dialog;
  dialog.Answer = answer == "cancel"                       ? QUrl()
                  : answer == "saves" || answer == "empty" ? QUrl::fromLocalFile(dir.path() + "/" + answer)
                                                           : QUrl(answer);
  w.form.SetFolderDialog(dialog.Hook());
  w.Show();
  w.Load();
  QCOMPARE(dialog.Calls, 0);  // the first load asks for nothing
  // Sorted by another column, a row other than the first selected, and a
  // save added that only a reload would list.
  w.ClickHeader(scChapter);
  w.list->setCurrentIndex(w.list->model()->index(2, 0));
  const QImage previewBefore = w.image->Image();
  const std::set<const TVordaSave*> recordsBefore = w.Records();
  WriteSave(first, "later.save", SaveWithScreenshot(9, 2, 2));

  w.button->click();
  w.WaitForLoad();
  QCOMPARE(dialog.Calls, 1);
  QCOMPARE(dialog.Owner, &w.form);
  QCOMPARE(dialog.Title, QString());
  QCOMPARE(dialog.InitialFolder, QUrl::fromLocalFile(first));
  QVERIFY(w.button->isEnabled());
  QVERIFY(w.list->isEnabled());
  if (!chosen) {
    // Nothing loaded: the same records, re-sorted by file name, the first
    // row selected and previewed.
    QCOMPARE(w.form.Path(), QDir::toNativeSeparators(first));
    QCOMPARE(w.Records(), recordsBefore);
    QCOMPARE(w.Files(), kAscending[scFile]);
    QCOMPARE(w.ArrowColumn(), int(scFile));
    QCOMPARE(w.ArrowOrder(), Qt::AscendingOrder);
    QCOMPARE(w.SelectedRow(), 0);
    QCOMPARE(w.image->Image(), ExpectedPicture(1, 2, 2));
    // The directions were reset too: File runs descending next.
    w.ClickHeader(scFile);
    QCOMPARE(w.Files(), Reversed(kAscending[scFile]));
  } else if (answer == "saves") {
    QCOMPARE(w.form.Path(), QDir::toNativeSeparators(dir.path() + "/saves"));
    QCOMPARE(w.label->toolTip(), QDir::toNativeSeparators(dir.path() + "/saves"));
    QCOMPARE(w.Files(), (QStringList{"x.save", "Y.save"}));
    QCOMPARE(w.ArrowColumn(), int(scFile));
    QCOMPARE(w.SelectedRow(), 0);
    QCOMPARE(w.image->Image(), ExpectedPicture(7, 2, 2));
  } else {
    QCOMPARE(w.form.Path(), QDir::toNativeSeparators(dir.path() + "/empty"));
    QCOMPARE(w.Rows(), 0);
    QCOMPARE(w.SelectedRow(), -1);
    QCOMPARE(w.image->Image(), previewBefore);
  }
  // The next dialog opens on the folder now shown.
  w.button->click();
  w.WaitForLoad();
  QCOMPARE(dialog.Calls, 2);
  QCOMPARE(dialog.InitialFolder, QUrl::fromLocalFile(chosen ? dir.path() + "/" + answer : first));
}

void TFolderPickerTest::browseForFolder_data() {
  QTest::addColumn<QUrl>("answer");
  QTest::addColumn<bool>("chosen");
  QTest::addColumn<QString>("path");  // what the buffer holds afterwards
  QTest::newRow("cancel") << QUrl() << false << "before";
  QTest::newRow("local folder") << QUrl::fromLocalFile("/srv/games/Saves") << true
                                << QDir::toNativeSeparators("/srv/games/Saves");
  QTest::newRow("root folder") << QUrl::fromLocalFile("/") << true << QDir::toNativeSeparators("/");
  QTest::newRow("name needing escapes") << QUrl::fromLocalFile("/srv/50% & #1") << true
                                        << QDir::toNativeSeparators("/srv/50% & #1");
  QTest::newRow("network place") << QUrl("smb://server/share") << false << "before";
  QTest::newRow("no scheme") << QUrl("relative/folder") << false << "before";
}

void TFolderPickerTest::browseForFolder() {
  QFETCH(QUrl, answer);
  QFETCH(bool, chosen);
  QFETCH(QString, path);
  FolderDialog dialog;
  dialog.Answer = answer;
  QString buffer = QStringLiteral("before");
  QWidget owner;
  // The buffer is the initial folder too, as the Path button passes it; a
  // relative one opens the dialog on its absolute form.
  QCOMPARE(BrowseForFolder(&owner, buffer, QStringLiteral("Pick"), buffer, dialog.Hook()), chosen);
  QCOMPARE(buffer, path);
  QCOMPARE(dialog.Calls, 1);
  QCOMPARE(dialog.Owner, &owner);
  QCOMPARE(dialog.Title, QStringLiteral("Pick"));
  QCOMPARE(dialog.InitialFolder, QUrl::fromLocalFile(QDir::current().absoluteFilePath("before")));
}

QTEST_MAIN(TFolderPickerTest)
#include "FolderPickerTest.moc"
