// The widths the list's columns get after a load, and the values filled
// into the window's texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8.h"
#include "savelist/ColumnWidths.h"
#include "savelist/WindowTexts.h"

namespace {

// A list of rows with these texts in column 0 (file) and 1 (name); the
// other columns hold "x".
TSaveList ListOf(const std::vector<std::pair<std::u16string, std::u16string>>& texts) {
  std::vector<TSaveRow> rows;
  for (const auto& [file, name] : texts) {
    TSaveRow row;
    // Texts no wider than 10 pixels under Measure, so the titles and minimums alone decide the
    // other columns.
    row.Texts.fill(u"x");
    row.Texts[scFile] = file;
    row.Texts[scName] = name;
    rows.push_back(std::move(row));
  }
  TSaveList list;
  list.SetRows(std::move(rows));
  return list;
}

// Ten pixels a character, as a monospaced font would.
int Measure(int, const std::u16string& text) { return int(text.size()) * 10; }

// Input and expected result of one fit, all widths in pixels and in column order. Cap limits what
// a text may ask for; Available is the width the columns may fill, 0 where the case leaves no room
// to spare.
struct TWidthCase {
  const char* Title;
  std::vector<std::pair<std::u16string, std::u16string>> Rows;
  TColumnWidths Titles, Minimum;
  int Cap, Available;
  TColumnWidths Widths;
};

// Narrower than kMinimum, so a column with short texts comes out at 50 unless a case changes one
// of the two.
constexpr TColumnWidths kTitles = {40, 40, 40, 40, 40, 40};
constexpr TColumnWidths kMinimum = {50, 50, 50, 50, 50, 50};

// Each expected width is the largest of title, minimum and widest text, with only the text cut at
// Cap. 23 characters make 230; 200 characters make 2000, cut to 300, yet a title of 400 or a
// minimum of 350 still wins. With 1000 available, the first five columns take 60 + 4 * 50 = 260
// and the last gets 740; with 200 they already take more, so it stays at 50.
const TWidthCase kWidthCases[] = {
    {"the widest text",
     {{u"Slot 1.save", u"Dawn"}, {u"A much longer name.save", u"Dusk"}},
     kTitles,
     kMinimum,
     500,
     0,
     {230, 50, 50, 50, 50, 50}},
    {"the title with its arrow",
     {{u"a.save", u"b"}},
     {40, 120, 40, 40, 40, 40},
     kMinimum,
     500,
     0,
     {60, 120, 50, 50, 50, 50}},
    {"never below the minimum",
     {{u"a", u"b"}},
     kTitles,
     {70, 80, 90, 100, 110, 20},
     500,
     0,
     {70, 80, 90, 100, 110, 40}},
    {"no rows", {}, kTitles, kMinimum, 500, 0, {50, 50, 50, 50, 50, 50}},
    {"a long name is cut at the cap",
     {{std::u16string(200, u'n'), u"Dawn"}},
     kTitles,
     kMinimum,
     300,
     0,
     {300, 50, 50, 50, 50, 50}},
    {"a title wider than the cap",
     {{std::u16string(200, u'n'), u"Dawn"}},
     {400, 40, 40, 40, 40, 40},
     kMinimum,
     300,
     0,
     {400, 50, 50, 50, 50, 50}},
    {"a minimum wider than the cap",
     {{std::u16string(200, u'n'), u"Dawn"}},
     kTitles,
     {350, 50, 50, 50, 50, 50},
     300,
     0,
     {350, 50, 50, 50, 50, 50}},
    {"the last column fills the spare width",
     {{u"a.save", u"b"}},
     kTitles,
     kMinimum,
     500,
     1000,
     {60, 50, 50, 50, 50, 740}},
    {"no spare width: the last keeps its own",
     {{u"a.save", u"b"}},
     kTitles,
     kMinimum,
     500,
     200,
     {60, 50, 50, 50, 50, 50}},
};

TEST(FitColumnWidths, FitsEachColumnToItsTexts) {
  for (const TWidthCase& c : kWidthCases) {
    SCOPED_TRACE(c.Title);
    const TSaveList list = ListOf(c.Rows);
    EXPECT_EQ(FitColumnWidths(list, Measure, c.Titles, c.Minimum, c.Cap, c.Available), c.Widths);
  }
}

TEST(FitColumnWidths, FindsTheWidestAmongManyRows) {
  // Many short texts, with the longest last in one column and first in the
  // other.
  std::vector<std::pair<std::u16string, std::u16string>> rows(1000, {u"s.save", u"short"});
  rows[999].first = u"the longest name of all.save";
  rows[0].second = u"a name that is long";
  // Middling texts of 120 pixels in rows 10 to 990, so that stopping at the first text longer than
  // its neighbours, or sampling rows, gives a wrong width. They miss rows 0 and 999, which hold
  // the longest ones.
  for (std::size_t i = 1; i < 100; ++i) rows[i * 10].second = u"a longer one";
  const TSaveList list = ListOf(rows);
  // The cap of 1000 lies above both results: 28 characters give 280 and 19 give 190.
  const TColumnWidths widths = FitColumnWidths(list, Measure, kTitles, kMinimum, 1000, 0);
  EXPECT_EQ(widths[scFile], 280);
  EXPECT_EQ(widths[scName], 190);
}

// Values[0] stands for %1, Values[1] for %2.
struct TFillCase {
  std::u16string Text;
  std::vector<std::u16string> Values;
  std::u16string Filled;
};

// A marker is a percent sign and one digit, counted from 1; one with no value stays as written. In
// "%%1" the first sign has no digit after it and stays, then %1 becomes "a". "%12" is %1 followed
// by a plain 2.
const TFillCase kFillCases[] = {
    {u"Loading saves: %1 of %2", {u"3", u"12"}, u"Loading saves: 3 of 12"},
    {u"%2 before %1", {u"one", u"two"}, u"two before one"},
    {u"%1%1", {u"ab"}, u"abab"},
    {u"%1 and %3", {u"a", u"b"}, u"a and %3"},
    {u"100% sure, %0", {u"a"}, u"100% sure, %0"},
    {u"ends in %", {u"a"}, u"ends in %"},
    {u"%%1", {u"a"}, u"%a"},
    // A value is not filled in again.
    {u"%1", {u"%2", u"b"}, u"%2"},
    {u"%12", {u"a", u"b"}, u"a2"},
    {u"", {u"a"}, u""},
};

TEST(FillNumbered, FillsTheNumberedValues) {
  for (const TFillCase& c : kFillCases) {
    SCOPED_TRACE(platform::ToUtf8(c.Text));
    std::u16string filled;
    // The values go in as a braced list, whose length is fixed where it is written, so each count
    // needs its own call.
    switch (c.Values.size()) {
      case 1: filled = FillNumbered(c.Text, {c.Values[0]}); break;
      case 2: filled = FillNumbered(c.Text, {c.Values[0], c.Values[1]}); break;
      // FAIL leaves the whole test, not just this case; a case with no values or with three needs
      // a branch of its own above.
      default: FAIL();
    }
    EXPECT_EQ(filled, c.Filled);
  }
}

}  // namespace
