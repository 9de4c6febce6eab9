// Sorting the window's list by a header click: the sequences of directions,
// the reset at a reload and the comparison of each column.
#include "WindowFixture.h"

using namespace windowtest;

class TSortingTest : public QObject {
  Q_OBJECT

 private slots:
  void sortSequences_data();
  void sortSequences();
  void reloadStartsEveryColumnAscending();
  void compareByValueIgnoringCase();
  void emptyFolderKeepsSortDirections();
};

void TSortingTest::sortSequences_data() {
  QTest::addColumn<QList<int>>("clicks");  // columns clicked in turn after the load
  QTest::addColumn<QStringList>("files");  // the order the last sort leaves
  QTest::addColumn<int>("indicatorColumn");
  QTest::addColumn<Qt::SortOrder>("indicatorOrder");
  const auto up = Qt::AscendingOrder, down = Qt::DescendingOrder;
  QTest::newRow("load") << QList<int>{} << kAscending[scFile] << int(scFile) << up;
  QTest::newRow("File first after a load") << QList<int>{scFile} << Reversed(kAscending[scFile]) << int(scFile) << down;
  QTest::newRow("File twice after a load") << QList<int>{scFile, scFile} << kAscending[scFile] << int(scFile) << up;
  QTest::newRow("Chapter") << QList<int>{scChapter} << kAscending[scChapter] << int(scChapter) << up;
  QTest::newRow("Chapter twice") << QList<int>{scChapter, scChapter} << Reversed(kAscending[scChapter])
                                 << int(scChapter) << down;
  QTest::newRow("Chapter three times") << QList<int>{scChapter, scChapter, scChapter} << kAscending[scChapter]
                                       << int(scChapter) << up;
  QTest::newRow("Name, File, Name") << QList<int>{scName, scFile, scName} << Reversed(kAscending[scName]) << int(scName)
                                    << down;
  QTest::newRow("Name, Chapter, Chapter")
      << QList<int>{scName, scChapter, scChapter} << Reversed(kAscending[scChapter]) << int(scChapter) << down;
  QTest::newRow("Name") << QList<int>{scName} << kAscending[scName] << int(scName) << up;
  QTest::newRow("PlayTime") << QList<int>{scPlayTime} << kAscending[scPlayTime] << int(scPlayTime) << up;
  QTest::newRow("PlayTime twice") << QList<int>{scPlayTime, scPlayTime} << Reversed(kAscending[scPlayTime])
                                  << int(scPlayTime) << down;
  QTest::newRow("DateTime") << QList<int>{scDateTime} << kAscending[scDateTime] << int(scDateTime) << up;
  QTest::newRow("DateTime twice") << QList<int>{scDateTime, scDateTime} << Reversed(kAscending[scDateTime])
                                  << int(scDateTime) << down;
  QTest::newRow("World") << QList<int>{scWorld} << kAscending[scWorld] << int(scWorld) << up;
  QTest::newRow("World twice") << QList<int>{scWorld, scWorld} << Reversed(kAscending[scWorld]) << int(scWorld) << down;
}

void TSortingTest::sortSequences() {
  QFETCH(QList<int>, clicks);
  QFETCH(QStringList, files);
  QFETCH(int, indicatorColumn);
  QFETCH(Qt::SortOrder, indicatorOrder);
  QTemporaryDir dir;
  WriteThreeSaves(dir.path());
  Window w(Args(dir.path()));
  QAbstractItemModelTester tester(w.list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  w.Show();
  w.Load();
  QVERIFY(w.Header()->sectionsClickable());
  QVERIFY(!w.list->isSortingEnabled());
  const QString selected = w.Text(w.SelectedRow(), 0);
  const QImage preview = w.image->Image();

  for (const int column : clicks) w.ClickHeader(column);
  QCOMPARE(w.Files(), files);
  QCOMPARE(w.ArrowColumn(), indicatorColumn);
  QCOMPARE(w.ArrowOrder(), indicatorOrder);
  // The selection stays with its save, wherever the sort put it; the preview
  // has no reason to change.
  QCOMPARE(w.Text(w.SelectedRow(), 0), selected);
  QCOMPARE(w.image->Image(), preview);
}

void TSortingTest::reloadStartsEveryColumnAscending() {
  QTemporaryDir dir;
  WriteThreeSaves(dir.path());
  Window w(Args(dir.path()));
  w.Show();
  w.Load();
  // Every column once, so that each one's next sort would be descending.
  for (int column = 0; column < scColumnCount; ++column) w.ClickHeader(column);
  QCOMPARE(w.Files(), kAscending[scWorld]);

  w.Reload();
  QCOMPARE(w.Files(), kAscending[scFile]);
  QCOMPARE(w.ArrowColumn(), int(scFile));
  QCOMPARE(w.ArrowOrder(), Qt::AscendingOrder);
  QCOMPARE(w.SelectedRow(), 0);
  for (int column = scName; column < scColumnCount; ++column) {
    w.ClickHeader(column);
    QCOMPARE(w.Files(), kAscending[column]);
    QCOMPARE(w.ArrowOrder(), Qt::AscendingOrder);
  }
  // File was sorted ascending by the reload itself.
  w.ClickHeader(scFile);
  QCOMPARE(w.Files(), Reversed(kAscending[scFile]));
}

void TSortingTest::compareByValueIgnoringCase() {
  // Each case gives the two saves one value of its column: a text for File
  // (the file name), Name and World (8-bit), a number for the others.
  const struct {
    const char* Name;
    int Column;
    std::u16string FirstText, SecondText;
    std::uint64_t FirstNumber, SecondNumber;
    int Expected;  // sign of the comparison of the first save with the second
  } cases[] = {
      {"names differing only in case", scName, u"Harbour", u"HARBOUR", 0, 0, 0},
      {"names by letter, not by case", scName, u"apple", u"Banana", 0, 0, -1},
      {"worlds differing only in case", scWorld, u"kest", u"KEST", 0, 0, 0},
      {"worlds by letter, not by case", scWorld, u"Zenit", u"altar", 0, 0, 1},
      {"file names differing only in case", scFile, u"Slot.save", u"SLOT.save", 0, 0, 0},
      {"file names by letter, not by case", scFile, u"a.save", u"B.save", 0, 0, -1},
      {"chapters by value", scChapter, {}, {}, 9, 10, -1},
      {"chapters above 2^31", scChapter, {}, {}, 0x80000001u, 1, 1},
      {"play times above 2^32", scPlayTime, {}, {}, 1ull << 32, 5, 1},
      {"low halves 2^31 + 2^28 apart", scDateTime, {}, {}, Stamp(kHigh, 0x10000000), Stamp(kHigh, 0xA0000000), -1},
      {"high halves first", scDateTime, {}, {}, Stamp(kHigh + 1, 0x10), Stamp(kHigh, 0xFFFFFFF0), 1},
      {"equal time stamps", scDateTime, {}, {}, Stamp(kHigh, 7), Stamp(kHigh, 7), 0},
  };
  const auto sign = [](int value) { return (value > 0) - (value < 0); };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    QString files[2] = {QStringLiteral("first.save"), QStringLiteral("second.save")};
    for (int i = 0; i < 2; ++i) {
      const std::u16string& text = i == 0 ? c.FirstText : c.SecondText;
      const std::uint64_t number = i == 0 ? c.FirstNumber : c.SecondNumber;
      savewriter::SaveContent save;
      switch (c.Column) {
        case scFile: files[i] = QString::fromStdU16String(text); break;
        case scName: save.Name = text; break;
        case scChapter: save.Chapter = std::uint32_t(number); break;
        case scPlayTime: save.PlayTime = number; break;
        case scDateTime: save.DateTime = number; break;
        case scWorld: save.World = QString::fromStdU16String(text).toLatin1().toStdString(); break;
      }
      WriteSave(dir.path(), files[i].toUtf8().constData(), save);
    }
    Window w(Args(dir.path()));
    w.Load();
    const int first = w.RowOf(files[0]), second = w.RowOf(files[1]);
    QVERIFY2(first >= 0 && second >= 0, c.Name);
    // The load's own sort on File leaves File's next sort descending.
    const int direction = c.Column == scFile ? -1 : 1;
    QVERIFY2(sign(w.form.lstMainCompare(first, second, c.Column)) == direction * c.Expected, c.Name);
    QVERIFY2(sign(w.form.lstMainCompare(second, first, c.Column)) == -direction * c.Expected, c.Name);
    // After a sort on the column the next one runs the other way.
    w.form.lstMainColumnClick(c.Column);
    QVERIFY2(sign(w.form.lstMainCompare(w.RowOf(files[0]), w.RowOf(files[1]), c.Column)) == -direction * c.Expected,
             c.Name);
  }
}

void TSortingTest::emptyFolderKeepsSortDirections() {
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath("first"));
  QVERIFY(QDir(dir.path()).mkpath("empty"));
  WriteThreeSaves(dir.path() + "/first");
  Window w(Args(dir.path() + "/first"));
  FolderDialog dialog;
  w.form.SetFolderDialog(dialog.Hook());
  w.Show();
  w.Load();
  w.ClickHeader(scChapter);

  // A load that leaves the list empty resets nothing: Chapter, sorted
  // ascending before, and File, sorted ascending by the first load, both sort
  // descending next.
  dialog.Answer = QUrl::fromLocalFile(dir.path() + "/empty");
  w.button->click();
  w.WaitForLoad();
  QCOMPARE(w.Rows(), 0);
  QCOMPARE(w.ArrowColumn(), int(scChapter));
  QCOMPARE(w.ArrowOrder(), Qt::AscendingOrder);
  w.ClickHeader(scChapter);
  QCOMPARE(w.ArrowOrder(), Qt::DescendingOrder);
  w.ClickHeader(scFile);
  QCOMPARE(w.ArrowColumn(), int(scFile));
  QCOMPARE(w.ArrowOrder(), Qt::DescendingOrder);
}

QTEST_MAIN(TSortingTest)
#include "SortingTest.moc"
