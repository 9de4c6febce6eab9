// The choice of the plural family, which each process makes once. Every case
// runs in a fresh child process (a death test re-running this program), so
// that each makes its own first choice; the parent never chooses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "platform/utf8.h"
#include "text/PluralForms.h"
#include "text/TimeTexts.h"

namespace {

using namespace text;

// Ends the child: code 0 when ok, else 1 with the reason on stderr.
[[noreturn]] void Finish(bool ok, const std::string& why) {
  // The cases below give EXPECT_EXIT an empty pattern, which matches whatever is on stderr, so the
  // exit code alone decides. The reason is there for whoever reads a failure.
  if (!ok) std::fprintf(stderr, "%s\n", why.c_str());
  std::fflush(stderr);
  // Ends the child without running static destructors or exit handlers. _Exit need not flush
  // streams either, hence the flush before it.
  std::_Exit(ok ? 0 : 1);
}

class PluralChoice : public testing::Test {
 protected:
  // The "threadsafe" style starts the program anew for each death test. The "fast" style only
  // forks, and a child would then inherit a family already chosen in the parent.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The source has to be in place before InitializeTexts, which copies the counted words out of it.
// Ids missing from values keep their default texts.
void UseSource(std::map<TTextId, std::u16string> values) {
  SetTextSource(std::make_unique<texttest::TTableSource>(std::move(values)));
  InitializeTexts();
}

TEST_F(PluralChoice, DefaultTextsChooseEnglish) {
  EXPECT_EXIT(
      {
        const bool ok = GetPluralForm() == pfEnglish && GetPluralText(DayTexts, 0) == u"days" &&
                        GetPluralText(DayTexts, 1) == u"day" && GetPluralText(DayTexts, 2) == u"days";
        Finish(ok, "default texts");
      },
      testing::ExitedWithCode(0), "");
}

// The identifier is matched whatever its case. The family's number goes into the reason, so that a
// failure shows what was chosen instead.
TEST_F(PluralChoice, IdentifierInCapitalsChoosesRussian) {
  EXPECT_EXIT(
      {
        UseSource({{tiPluralForm, u"PFRUSSIAN"}});
        Finish(GetPluralForm() == pfRussian, "family " + std::to_string(int(GetPluralForm())));
      },
      testing::ExitedWithCode(0), "");
}

// " pfRussian" shows that blanks are not trimmed. The restarted child walks this loop again and
// runs the statement only at the round it was started for, so each name gets its own process.
TEST_F(PluralChoice, UnknownOrEmptyNameChoosesEnglish) {
  for (const std::u16string name : {u"pfKlingon", u"", u" pfRussian"}) {
    EXPECT_EXIT(
        {
          UseSource({{tiPluralForm, name}});
          Finish(GetPluralForm() == pfEnglish, "family " + std::to_string(int(GetPluralForm())));
        },
        testing::ExitedWithCode(0), "")
        << platform::ToUtf8(name);
  }
}

TEST_F(PluralChoice, FailingSourceChoosesEnglish) {
  EXPECT_EXIT(
      {
        SetTextSource(std::make_unique<texttest::TFailingSource>());
        Finish(GetPluralForm() == pfEnglish, "family " + std::to_string(int(GetPluralForm())));
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(PluralChoice, ChoiceIsFixedForTheProcess) {
  EXPECT_EXIT(
      {
        UseSource({{tiPluralForm, u"pfSlovenian"}});
        const TPluralForm first = GetPluralForm();
        UseSource({{tiPluralForm, u"pfJapanese"}});
        Finish(first == pfSlovenian && GetPluralForm() == pfSlovenian,
               "families " + std::to_string(int(first)) + ", " + std::to_string(int(GetPluralForm())));
      },
      testing::ExitedWithCode(0), "");
}

// A translation brings its family and all forms of its words together.
TEST_F(PluralChoice, TranslationSwitchesTheFamilyOfPlayTimes) {
  // The counts are picked for the Russian exceptions: 21 and 41 take form 0 like 1, 22 takes form
  // 1 like 2, but 11 and 111 take form 2. The fourth texts are not given, since the rule has three
  // forms.
  EXPECT_EXIT(
      {
        UseSource({{tiPluralForm, u"pfRussian"},
                   {tiDay0, u"день"},
                   {tiDay1, u"дня"},
                   {tiDay2, u"дней"},
                   {tiHour0, u"час"},
                   {tiHour1, u"часа"},
                   {tiHour2, u"часов"},
                   {tiMinute0, u"минута"},
                   {tiMinute1, u"минуты"},
                   {tiMinute2, u"минут"}});
        const std::u16string a = FormatPlayTime(86400 + 2 * 3600 + 5 * 60);
        const std::u16string b = FormatPlayTime(21 * 86400 + 22 * 3600 + 11 * 60);
        const std::u16string c = FormatPlayTime(111 * 86400 + 4 * 3600 + 41 * 60);
        Finish(a == u"1 день, 2 часа, 5 минут" && b == u"21 день, 22 часа, 11 минут" &&
                   c == u"111 дней, 4 часа, 41 минута",
               platform::ToUtf8(a) + " | " + platform::ToUtf8(b) + " | " + platform::ToUtf8(c));
      },
      testing::ExitedWithCode(0), "");
}

// No words are given, so the default texts show which index was used: 101 gives 0, 102 gives 1,
// 103 gives 2, and both 105 and 100 give 3.
TEST_F(PluralChoice, FourFormFamilyUsesTheFourthText) {
  EXPECT_EXIT(
      {
        UseSource({{tiPluralForm, u"pfSlovenian"}});
        const bool ok = GetPluralText(DayTexts, 101) == u"day" && GetPluralText(DayTexts, 102) == u"days" &&
                        GetPluralText(DayTexts, 103) == u"DaysPlural02" &&
                        GetPluralText(DayTexts, 105) == u"DaysPlural03" &&
                        GetPluralText(DayTexts, 100) == u"DaysPlural03";
        Finish(ok, "Slovenian forms");
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
