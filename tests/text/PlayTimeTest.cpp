// Play-time texts. This process keeps the default texts' rule, English.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "platform/utf8.h"
#include "text/PluralForms.h"
#include "text/Template.h"
#include "text/Texts.h"
#include "text/TimeTexts.h"

namespace {

using namespace text;

// Seconds has 64 bits so that a case can reach past 2^32 days.
struct TPlayTimeCase {
  std::uint64_t Seconds;
  std::u16string Expected;
};

// The last case, 2^64 - 1 seconds, is 213503982334601 days with 25215 seconds over. Those are 7
// hours and 15 seconds, and since seconds are dropped, 0 minutes remain.
TEST(PlayTime, DefaultTexts) {
  const std::vector<TPlayTimeCase> cases = {
      {0, u"0 days, 0 hours, 0 minutes"},
      {59, u"0 days, 0 hours, 0 minutes"},  // seconds are dropped, not rounded
      {60, u"0 days, 0 hours, 1 minute"},
      {3599, u"0 days, 0 hours, 59 minutes"},
      {3600, u"0 days, 1 hour, 0 minutes"},
      {86399, u"0 days, 23 hours, 59 minutes"},
      {86400, u"1 day, 0 hours, 0 minutes"},
      {86400 + 3600 + 60 + 1, u"1 day, 1 hour, 1 minute"},
      {86400 + 2 * 3600 + 3 * 60 + 4, u"1 day, 2 hours, 3 minutes"},
      {2 * 86400 + 2 * 3600 + 2 * 60, u"2 days, 2 hours, 2 minutes"},
      {21 * 86400 + 11 * 3600 + 21 * 60, u"21 days, 11 hours, 21 minutes"},
      // Past 2^32 days the number stays whole but the word is chosen by its
      // low 32 bits: 2^32 + 1 days take the word of 1.
      {((std::uint64_t{1} << 32) + 1) * 86400, u"4294967297 day, 0 hours, 0 minutes"},
      {(std::uint64_t{1} << 32) * 86400, u"4294967296 days, 0 hours, 0 minutes"},
      {~std::uint64_t{0}, u"213503982334601 days, 7 hours, 0 minutes"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPlayTime(c.Seconds), c.Expected) << c.Seconds;
}

// English has two forms: index 0 for exactly 1, index 1 for other counts, 0 included.
// GetPluralForm fixes the family for the whole process, so a test that needs another family cannot
// run in this one.
TEST(PlayTime, PluralWordOfDefaultTexts) {
  EXPECT_EQ(GetPluralForm(), pfEnglish);
  EXPECT_EQ(GetPluralText(DayTexts, 0), u"days");
  EXPECT_EQ(GetPluralText(DayTexts, 1), u"day");
  EXPECT_EQ(GetPluralText(DayTexts, 2), u"days");
}

TEST(PlayTime, TranslatedTemplateMayReorder) {
  // The arguments come as pairs of number and word: 0 and 1 for days, 2 and 3 for hours, 4 and 5
  // for minutes. This pattern starts with the pair at 4, so the 3 minutes come first.
  texttest::TScopedSource reordered({{tiPlayTime, u"%4:d%5:s/%2:d%3:s/%0:d%1:s"}});
  EXPECT_EQ(FormatPlayTime(86400 + 7200 + 180), u"3minutes/2hours/1day");
}

// The position in the message counts from zero and points at the percent sign of the failing
// placeholder: in "%0:d %1:d" the second one stands at 5, in "%0:d %1:s %" the lone sign at 10.
TEST(PlayTime, TemplateThatDoesNotFitReachesTheCallerNamingTheTextAndItsFile) {
  const struct {
    std::u16string Pattern;
    std::string Reason;
  } cases[] = {
      {u"%6:d", "placeholder past the last argument at position 0"},
      {u"%0:s", "number where text is wanted at position 0"},
      {u"%0:d %1:d", "text where a number is wanted at position 5"},
      {u"%0:d %1:s %", "placeholder without type at position 10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.Pattern));
    texttest::TScopedSource broken({{tiPlayTime, c.Pattern}}, "/home/ann/pellomar_xx.qm");
    try {
      FormatPlayTime(90061);
      // Reached when the call returns normally; without this line a pattern that is wrongly
      // accepted would pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const TTextTemplateError& error) {
      EXPECT_EQ(error.Id, tiPlayTime);
      EXPECT_EQ(std::string(error.what()),
                "the text SPlayTime of the translation /home/ann/pellomar_xx.qm does not fit: " + c.Reason);
    }
  }
  // A built-in text never fails; were it to, the message says so.
  texttest::TScopedSource unnamed({{tiPlayTime, u"%6:d"}});
  EXPECT_THROW(
      {
        try {
          FormatPlayTime(0);
        } catch (const TTemplateError& error) {
          EXPECT_EQ(std::string(error.what()),
                    "the built-in text SPlayTime does not fit: placeholder past the last argument at position 0");
          // Passes on the same object with its full type. Throwing error by name would copy it as
          // a plain TTemplateError, and EXPECT_THROW would not take that for a TTextTemplateError.
          throw;
        }
      },
      TTextTemplateError);
}

}  // namespace
