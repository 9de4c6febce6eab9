// The order of save records on each column. Run with LC_ALL=de_DE.UTF-8, so
// the locale's order shows ("Ä" with "A", not after "Z").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/NativeNames.h"
#include "columns/SaveOrder.h"

namespace {

struct Fields {
  std::string FileName{};  // UTF-8, as Linux names are
  std::u16string Name{};
  std::uint32_t High = 0, Low = 0;
  std::string World{};  // windows-1252
  std::uint64_t PlayTime = 0;
  std::uint32_t Chapter = 0;
};

TVordaSave Make(const Fields& f) {
  TVordaSave save(Native(f.FileName));
  save.Name = f.Name;
  save.DateTime = {f.Low, f.High};
  save.World = f.World;
  save.PlayTime = f.PlayTime;
  save.Chapter = f.Chapter;
  return save;
}

TEST(CompareSaves, OrdersEachColumnByValueBothWays) {
  const struct {
    const char* Name;
    int Column;
    Fields A, B;
    int Expected;  // CompareSaves(a, b); the swapped call must give the opposite
  } cases[] = {
      {"file names ignore case", scFile, {.FileName = "a.save"}, {.FileName = "B.save"}, -1},
      {"file names by the locale", scFile, {.FileName = "\xC3\xA4rger.save"}, {.FileName = "b.save"}, -1},
      {"file names differing only in case", scFile, {.FileName = "Slot1.save"}, {.FileName = "slot1.SAVE"}, 0},
      {"file names that are not UTF-8", scFile, {.FileName = "\xFF\xFEx.save"}, {.FileName = "a.save"}, 1},
      {"names by the locale", scName, {.Name = u"\u00C4pfel"}, {.Name = u"Birne"}, -1},
      {"names ignore case", scName, {.Name = u"apfel"}, {.Name = u"Birne"}, -1},
      {"names differing only in case", scName, {.Name = u"Die Festung"}, {.Name = u"DIE FESTUNG"}, 0},
      {"names keep accents apart", scName, {.Name = u"Muller"}, {.Name = u"M\u00FCller"}, -1},
      {"empty name first", scName, {.Name = u""}, {.Name = u"a"}, -1},
      {"chapters as numbers", scChapter, {.Chapter = 2}, {.Chapter = 10}, -1},
      {"chapters unsigned", scChapter, {.Chapter = 0xFFFFFFFFu}, {.Chapter = 1}, 1},
      {"equal chapters", scChapter, {.Chapter = 7}, {.Chapter = 7}, 0},
      {"play times as numbers", scPlayTime, {.PlayTime = 59}, {.PlayTime = 3600}, -1},
      {"play times beyond 32 bits", scPlayTime, {.PlayTime = 0x100000000u}, {.PlayTime = 0xFFFFFFFFu}, 1},
      {"play times unsigned", scPlayTime, {.PlayTime = 0x8000000000000000u}, {.PlayTime = 1}, 1},
      // Five minutes apart in 2024: 3,000,000,000 ticks, so the low halves
      // differ by more than 2^31.
      {"time stamps minutes apart",
       scDateTime,
       {.High = 0x01DA1234, .Low = 0x10000000},
       {.High = 0x01DA1234, .Low = 0x10000000u + 3000000000u},
       -1},
      {"time stamps whose low halves differ by 2^31",
       scDateTime,
       {.High = 9, .Low = 0},
       {.High = 9, .Low = 0x80000000u},
       -1},
      {"time stamps across the halves", scDateTime, {.High = 1, .Low = 0xFFFFFFFFu}, {.High = 2, .Low = 0}, -1},
      {"time stamps with the high bit", scDateTime, {.High = 0x80000000u, .Low = 0}, {.High = 1, .Low = 0}, 1},
      {"no time stamp first", scDateTime, {}, {.High = 0, .Low = 1}, -1},
      {"equal time stamps", scDateTime, {.High = 3, .Low = 4}, {.High = 3, .Low = 4}, 0},
      {"worlds by the locale from the code page", scWorld, {.World = "\xC4hre"}, {.World = "Zelt"}, -1},
      {"worlds ignore case", scWorld, {.World = "anger"}, {.World = "Berg"}, -1},
      {"worlds differing only in case", scWorld, {.World = "\xC4HRE"}, {.World = "\xE4hre"}, 0},
      {"unknown column", 6, {.Chapter = 1}, {.Chapter = 2}, 0},
      {"negative column", -1, {.Chapter = 1}, {.Chapter = 2}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TVordaSave a = Make(c.A), b = Make(c.B);
    EXPECT_EQ(CompareSaves(a, b, c.Column), c.Expected);
    EXPECT_EQ(CompareSaves(b, a, c.Column), -c.Expected);
    // Only the sorted column counts.
    EXPECT_EQ(CompareSaves(a, a, c.Column), 0);
  }
}

// Four records whose order differs on every column.
std::vector<TVordaSave> Rows() {
  std::vector<TVordaSave> rows;
  rows.push_back(Make({"c.save", u"\u00E9t\u00E9", 0x01DA0000, 0x90000000u, "Moor", 7200, 3}));
  rows.push_back(Make({"A.save", u"Zinne", 0x01DA0000, 0x00000010u, "\xE4sche", 30, 12}));
  rows.push_back(Make({"b.save", u"apfel", 0x01D90000, 0xF0000000u, "Berg", 0x100000000u, 1}));
  rows.push_back(Make({"\xC3\x84rger.save", u"Birne", 0x01DB0000, 0u, "zinn", 100, 0xFFFFFFFFu}));
  return rows;
}

TEST(SortedSaveOrder, SortsEachColumnBothWays) {
  const std::vector<TVordaSave> rows = Rows();
  std::vector<const TVordaSave*> pointers;
  pointers.reserve(rows.size());
  for (const auto& r : rows) pointers.push_back(&r);
  const struct {
    int Column;
    std::vector<std::size_t> Ascending;
  } cases[] = {
      {scFile, {1, 3, 2, 0}},      // A, Ärger, b, c
      {scName, {2, 3, 0, 1}},      // apfel, Birne, été, Zinne
      {scChapter, {2, 0, 1, 3}},   // 1, 3, 12, 2^32-1
      {scPlayTime, {1, 3, 0, 2}},  // 30, 100, 7200, 2^32
      {scDateTime, {2, 1, 0, 3}},  // by high half, then low
      {scWorld, {1, 2, 0, 3}},     // äsche, Berg, Moor, zinn
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Column);
    EXPECT_EQ(SortedSaveOrder(pointers, c.Column, +1), c.Ascending);
    const std::vector<std::size_t> descending(c.Ascending.rbegin(), c.Ascending.rend());
    EXPECT_EQ(SortedSaveOrder(pointers, c.Column, -1), descending);
  }
}

TEST(SortedSaveOrder, AgreesWithCompareSaves) {
  // Collation keys must order as the comparison does, also where case,
  // accents, spaces and prefixes meet; and so must the beginnings of keys
  // that a sort keeps, for texts that differ only after a long shared start,
  // or that are one another's beginning.
  const std::u16string starts[] = {u"", std::u16string(1000, u'a'), std::u16string(300, u'\u337F')};
  const std::u16string names[] = {u"",        u"a",  u"A",      u"\u00E4", u"ab",          u"a b",     u"Ab",
                                  u"\u00C4b", u"b",  u"\u00DF", u"ss",     u"Stra\u00DFe", u"strasse", u"\u00E9t\u00E9",
                                  u"ete",     u"10", u"9",      u"z",      u"\u00E6"};
  std::vector<TVordaSave> rows;
  for (const auto& start : starts) {
    rows.push_back(Make({.Name = start}));
    for (const auto& n : names) rows.push_back(Make({.Name = start + n}));
  }
  std::vector<const TVordaSave*> pointers;
  pointers.reserve(rows.size());
  for (const auto& r : rows) pointers.push_back(&r);

  for (int direction : {+1, -1}) {
    const std::vector<std::size_t> order = SortedSaveOrder(pointers, scName, direction);
    ASSERT_EQ(order.size(), rows.size());
    for (std::size_t i = 1; i < order.size(); ++i) {
      const int result = CompareSaves(rows[order[i - 1]], rows[order[i]], scName) * direction;
      EXPECT_LE(result, 0) << "position " << i;
      // Equal rows keep their order in either direction.
      if (result == 0) {
        EXPECT_LT(order[i - 1], order[i]) << "position " << i;
      }
    }
  }
}

TEST(SortedSaveOrder, KeysMadeBeforehandGiveTheSameOrder) {
  std::vector<TVordaSave> rows = Rows();
  rows.push_back(Make({.FileName = "a.save", .Name = u"APFEL", .World = "Berg"}));
  rows.push_back(Make({.FileName = "A.save", .Name = u"apfel", .World = "berg"}));
  // Texts whose keys agree far beyond the part a sort keeps of them, and end
  // apart or alike: only the whole texts order them.
  const std::u16string longName(600, u'q');
  const std::string longWorld(600, 'w');
  rows.push_back(Make({.FileName = "l1.save", .Name = longName + u"z", .World = longWorld + "b"}));
  rows.push_back(Make({.FileName = "l2.save", .Name = longName + u"a", .World = longWorld + "b"}));
  rows.push_back(Make({.FileName = "l3.save", .Name = longName + u"Z", .World = longWorld + "a"}));
  rows.push_back(Make({.FileName = "l4.save", .Name = longName, .World = longWorld}));
  std::vector<const TVordaSave*> pointers;
  std::vector<TSaveSortKeys> keys;
  for (const auto& r : rows) {
    pointers.push_back(&r);
    keys.push_back(SaveSortKeys(r));
  }
  std::vector<const TSaveSortKeys*> keyPointers;
  keyPointers.reserve(keys.size());
  for (const auto& k : keys) keyPointers.push_back(&k);
  for (int column = 0; column < scColumnCount; ++column)
    for (int direction : {+1, -1}) {
      SCOPED_TRACE(testing::Message() << "column " << column << ", direction " << direction);
      EXPECT_EQ(SortedSaveOrder(pointers, keyPointers, column, direction),
                SortedSaveOrder(pointers, column, direction));
    }
  // Missing records go last, in their order, as without keys.
  pointers[1] = nullptr;
  keyPointers[1] = nullptr;
  EXPECT_EQ(SortedSaveOrder(pointers, keyPointers, scName, -1), SortedSaveOrder(pointers, scName, -1));
  EXPECT_EQ(SortedSaveOrder(pointers, keyPointers, scName, -1).back(), 1u);
}

TEST(SaveRanks, SortInLinearTimeAsSortedSaveOrderDoes) {
  std::vector<TVordaSave> records = Rows();
  // Ties on every column: a name and a world in other letter case, a chapter,
  // a play time and a time stamp that others have too.
  records.push_back(
      Make({.FileName = "d.save", .Name = u"BIRNE", .High = 5, .World = "MOOR", .PlayTime = 30, .Chapter = 3}));
  records.push_back(
      Make({.FileName = "e.save", .Name = u"birne", .High = 5, .World = "moor", .PlayTime = 30, .Chapter = 3}));
  // Long texts alike far beyond the part of their keys a sort keeps: equal
  // in other letter case, or apart only at their ends.
  const std::u16string longName(600, u'q');
  records.push_back(Make({.FileName = "f.save", .Name = longName + u"b", .World = std::string(600, 'w')}));
  records.push_back(Make({.FileName = "g.save", .Name = longName + u"B", .World = std::string(600, 'W')}));
  records.push_back(Make({.FileName = "h.save", .Name = longName + u"a", .World = std::string(601, 'w')}));
  std::vector<const TVordaSave*> saves;
  std::vector<TSaveSortKeys> keys;
  for (const auto& r : records) {
    saves.push_back(&r);
    keys.push_back(SaveSortKeys(r));
  }
  std::vector<const TSaveSortKeys*> keyPointers;
  keyPointers.reserve(keys.size());
  for (const auto& k : keys) keyPointers.push_back(&k);

  // Rows in several present orders: the ranks travel with their rows, and
  // the order they give must be the order SortedSaveOrder gives those rows.
  std::vector<std::vector<std::size_t>> arrangements = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1, 0}, {2, 7, 5, 0, 8, 4, 1, 6, 3}};
  for (int column = 0; column < scColumnCount; ++column) {
    const std::vector<std::uint32_t> ranks = SaveRanks(saves, keyPointers, column);
    for (const auto& arrangement : arrangements)
      for (int direction : {+1, -1}) {
        SCOPED_TRACE(testing::Message() << "column " << column << ", direction " << direction << ", arrangement "
                                        << arrangement[0] << arrangement[1] << arrangement[2]);
        std::vector<const TVordaSave*> arranged;
        std::vector<std::uint32_t> arrangedRanks;
        for (const std::size_t i : arrangement) {
          arranged.push_back(saves[i]);
          arrangedRanks.push_back(ranks[i]);
        }
        EXPECT_EQ(OrderOfRanks(arrangedRanks, direction), SortedSaveOrder(arranged, column, direction));
      }
  }
  EXPECT_TRUE(OrderOfRanks({}, +1).empty());
}

TEST(SortedSaveOrder, KeepsEqualRowsInOrderAndPutsMissingRecordsLast) {
  std::vector<TVordaSave> rows;
  rows.push_back(Make({.FileName = "x.save", .Name = u"Festung", .Chapter = 2}));
  rows.push_back(Make({.FileName = "y.save", .Name = u"FESTUNG", .Chapter = 1}));
  rows.push_back(Make({.FileName = "z.save", .Name = u"festung", .Chapter = 2}));
  const std::vector<const TVordaSave*> pointers = {nullptr, &rows[0], &rows[1], nullptr, &rows[2]};
  EXPECT_EQ(SortedSaveOrder(pointers, scName, +1), (std::vector<std::size_t>{1, 2, 4, 0, 3}));
  EXPECT_EQ(SortedSaveOrder(pointers, scName, -1), (std::vector<std::size_t>{1, 2, 4, 0, 3}));
  EXPECT_EQ(SortedSaveOrder(pointers, scChapter, -1), (std::vector<std::size_t>{1, 4, 2, 0, 3}));
  EXPECT_EQ(SortedSaveOrder(pointers, 9, +1), (std::vector<std::size_t>{1, 2, 4, 0, 3}));
  EXPECT_TRUE(SortedSaveOrder({}, scFile, +1).empty());
}

}  // namespace
