// The save list's model: sorting rows, with and without their records.
#include "WindowFixture.h"

using namespace windowtest;

class TSaveListModelTest : public QObject {
  Q_OBJECT

 private slots:
  void sortRowsWithoutRecords();
};

void TSaveListModelTest::sortRowsWithoutRecords() {
  // Rows that lack their record sort by their texts, through the comparison
  // the caller gives; the rows of records by the records' values.
  TVordaSave record(platform::NativeFromDisplay(u"b.save"));
  record.Chapter = 10;
  std::vector<TSaveRow> rows;
  rows.push_back({nullptr, {"c.save", "", "9"}});
  rows.push_back({&record, {"b.save", "", "10"}});
  rows.push_back({nullptr, {"A.save", "", "2"}});
  TSaveListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  model.SetRows(std::move(rows));
  const QPersistentModelIndex followed = model.index(0, 1);

  int direction = 1;
  const auto byText = [&model, &direction](int column) {
    return [&model, &direction, column](int a, int b) {
      return direction * platform::CompareTexts(model.TextsOfItem(a)[std::size_t(column)].toStdU16String(),
                                                model.TextsOfItem(b)[std::size_t(column)].toStdU16String());
    };
  };
  const auto files = [&model] {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) names << model.TextsOfItem(row)[scFile];
    return names;
  };
  model.Sort(scFile, direction, byText(scFile));
  QCOMPARE(files(), (QStringList{"A.save", "b.save", "c.save"}));
  QCOMPARE(followed.row(), 2);
  QCOMPARE(followed.column(), 1);
  direction = -1;
  model.Sort(scChapter, direction, byText(scChapter));
  QCOMPARE(files(), (QStringList{"c.save", "A.save", "b.save"}));  // "9", "2", "10" as texts
  QCOMPARE(followed.row(), 0);
  QCOMPARE(model.SaveOfItem(2), &record);
}

QTEST_MAIN(TSaveListModelTest)
#include "SaveListModelTest.moc"
