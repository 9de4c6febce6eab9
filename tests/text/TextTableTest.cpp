/*
 * Checks the default texts, their names, and when a change of the text source becomes visible. The
 * tests share two pieces of global state: the installed source, which single texts consult at each
 * use, and the tables of counted words, which InitializeTexts fills from it. Putting a source back
 * does not refill the tables, so a test that changes the words has to initialise them again before
 * it ends.
 */
#include <gtest/gtest.h>

#include <set>

#include "TestSupport.h"
#include "platform/utf8.h"
#include "text/Texts.h"

namespace {

using namespace text;
using texttest::TScopedSource;

TEST(TextTable, DefaultValues) {
  EXPECT_EQ(SPluralForm(), u"pfEnglish");
  EXPECT_EQ(SPlayTime(), u"%0:d %1:s, %2:d %3:s, %4:d %5:s");
  EXPECT_EQ(SDateTime(), u"%0:s %1:s");
  EXPECT_EQ(SDateTimeFallback(), u"%0:.4d-%1:.2d-%2:.2d %3:.2d:%4:.2d:%5:.2d");
  EXPECT_EQ(SNone(), u"<none>");
  EXPECT_EQ(SInvalid(), u"<invalid>");
  EXPECT_EQ(DayTexts, (TPluralTexts{u"day", u"days", u"DaysPlural02", u"DaysPlural03"}));
  EXPECT_EQ(HourTexts, (TPluralTexts{u"hour", u"hours", u"HoursPlural02", u"HoursPlural03"}));
  EXPECT_EQ(MinuteTexts, (TPluralTexts{u"minute", u"minutes", u"MinutesPlural02", u"MinutesPlural03"}));
}

TEST(TextTable, NamesAreUniqueAndComplete) {
  std::set<std::string> names;
  // Relies on the ids running from 0 to kTextCount - 1 without gaps. A name used twice would make
  // the set smaller than the count.
  for (int id = 0; id < kTextCount; ++id) {
    const std::string name = TextName(TTextId(id));
    EXPECT_FALSE(name.empty()) << id;
    EXPECT_FALSE(DefaultText(TTextId(id)).empty()) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), std::size_t(kTextCount));
  EXPECT_STREQ(TextName(tiPluralForm), "SPluralForm");
  EXPECT_STREQ(TextName(tiHour2), "HourTexts[2]");
}

TEST(TextTable, SingleTextsFollowTheSourceAtOnceWordsOnInitialization) {
  {
    TScopedSource german({{tiNone, u"<keine>"}, {tiDay0, u"Tag"}, {tiDay1, u"Tage"}});
    // Single texts are fetched at each use...
    EXPECT_EQ(SNone(), u"<keine>");
    EXPECT_EQ(SInvalid(), u"<invalid>");
    // ...the counted words only when the table is initialised.
    EXPECT_EQ(DayTexts[0], u"day");
    InitializeTexts();
    EXPECT_EQ(DayTexts, (TPluralTexts{u"Tag", u"Tage", u"DaysPlural02", u"DaysPlural03"}));
    EXPECT_EQ(HourTexts[1], u"hours");
  }
  EXPECT_EQ(SNone(), u"<none>");
  // The default source is back, but the tables still hold the German words; without this call
  // later tests would find "Tag".
  InitializeTexts();
  EXPECT_EQ(DayTexts[0], u"day");
}

TEST(TextTable, NullSourceRestoresDefaults) {
  SetTextSource(std::make_unique<texttest::TTableSource>(std::map<TTextId, std::u16string>{{tiNone, u"x"}}));
  EXPECT_EQ(SNone(), u"x");
  SetTextSource(nullptr);
  EXPECT_EQ(SNone(), u"<none>");
}

TEST(TextTable, FailingSourceLeavesWordsUnmixed) {
  // Gives the tables known words first, so that the checks after the failure have something
  // definite to compare with.
  InitializeTexts();
  {
    TScopedSource failing(std::make_unique<texttest::TFailingSource>());
    EXPECT_ANY_THROW(InitializeTexts());
  }
  EXPECT_EQ(DayTexts[0], u"day");
  EXPECT_EQ(MinuteTexts[3], u"MinutesPlural03");
}

}  // namespace
