// How the POSIX locale's time formats become long time settings.
#include <gtest/gtest.h>

#include <vector>

#include "../support/ScopedEnvironment.h"
#include "platform/posix_locale.h"
#include "platform/posix_timeformat.h"
#include "platform/utf8.h"

namespace {

using platform::LongTimeSettingsFromFormats;

// One row: the two formats given, then the four settings expected from them, in the order the test
// passes and checks them.
struct TFormatsCase {
  std::u16string TimeFormat;
  // Counts only where TimeFormat holds %r: the first row gives a 12-hour format here and still
  // expects a 24-hour clock.
  std::u16string AmPmFormat;
  bool TwelveHour;
  bool LeadingZero;
  // An empty text is a result of its own: "%H%M%S" has nothing between both pairs, while "%H%M:%S"
  // has two different gaps and falls back to ":".
  std::u16string Separator;
  // True where %p stands ahead of the hour; false both for a mark behind it and for no mark at
  // all.
  bool MarkBeforeTime;
};

TEST(TimeFormats, SettingsFromFormats) {
  const std::vector<TFormatsCase> cases = {
      // C and most European locales.
      {u"%H:%M:%S", u"%I:%M:%S %p", false, true, u":", false},
      {u"%T", u"", false, true, u":", false},
      // en_US: %r stands for the 12-hour format...
      {u"%r", u"%I:%M:%S %p", true, true, u":", false},
      // ...which glibc writes as "%I:%M:%S %p" when the locale leaves it empty.
      {u"%r", u"", true, true, u":", false},
      {u"%r", u"%p %I.%M.%S", true, true, u".", true},
      {u"%I:%M:%S", u"", true, true, u":", false},
      // Without a leading zero.
      {u"%k:%M:%S", u"", false, false, u":", false},
      {u"%l:%M:%S %p", u"", true, false, u":", false},
      {u"%-I:%M %p", u"", true, false, u":", false},
      {u"%_H:%M:%S", u"", false, false, u":", false},
      {u"%0k:%M:%S", u"", false, true, u":", false},
      {u"%OH:%OM:%OS", u"", false, true, u":", false},
      // Separators: one character that stands between both pairs...
      {u"%H.%M.%S", u"", false, true, u".", false},
      {u"%Hh%M", u"", false, true, u"h", false},
      {u"%H%M%S", u"", false, true, u"", false},
      // ...else ":" (ja_JP, ko_KR).
      {u"%H時%M分%S秒", u"%p%I時%M分%S秒", false, true, u":", false},
      {u"%H시 %M분 %S초", u"%p %I시 %M분 %S초", false, true, u":", false},
      {u"%p%I時%M分%S秒", u"", true, true, u":", true},
      {u"%H%M:%S", u"", false, true, u":", false},
      {u"%H:%M%S", u"", false, true, u":", false},
      {u"%H h %M", u"", false, true, u":", false},
      {u"%H:%p%M:%S", u"", false, true, u":", false},
      // No hour at all: the defaults.
      {u"", u"", false, true, u":", false},
      {u"%%H:%M", u"", false, true, u":", false},
      {u"%", u"", false, true, u":", false},
  };
  for (const auto& c : cases) {
    const auto settings = LongTimeSettingsFromFormats(c.TimeFormat, c.AmPmFormat, u"AM", u"PM");
    // Names the row in a failure, as UTF-8 because the formats are UTF-16 and the message is a
    // narrow stream.
    const std::string label = platform::ToUtf8(c.TimeFormat) + " / " + platform::ToUtf8(c.AmPmFormat);
    EXPECT_EQ(settings.TwelveHour, c.TwelveHour) << label;
    EXPECT_EQ(settings.LeadingZero, c.LeadingZero) << label;
    EXPECT_EQ(settings.Separator, c.Separator) << label;
    EXPECT_EQ(settings.MarkBeforeTime, c.MarkBeforeTime) << label;
    // The marks passed in come back unchanged for every row, 24-hour clocks included.
    EXPECT_EQ(settings.AmText, u"AM");
    EXPECT_EQ(settings.PmText, u"PM");
  }
}

// Each setenv builds on the ones before it, so the steps climb from the weakest variable to the
// strongest and cannot be reordered.
TEST(TimeFormats, LocaleNameFromEnvironment) {
  ScopedEnvironment environment({{"LC_ALL", std::nullopt}, {"LC_TIME", std::nullopt}, {"LANG", std::nullopt}});
  EXPECT_EQ(platform::LocaleNameFromEnvironment("LC_TIME"), "C");
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(platform::LocaleNameFromEnvironment("LC_TIME"), "de_DE.UTF-8");
  // Set but empty counts as not set, so LANG still decides.
  setenv("LC_TIME", "", 1);
  EXPECT_EQ(platform::LocaleNameFromEnvironment("LC_TIME"), "de_DE.UTF-8");
  setenv("LC_TIME", "ja_JP.UTF-8", 1);
  EXPECT_EQ(platform::LocaleNameFromEnvironment("LC_TIME"), "ja_JP.UTF-8");
  // LC_TIME speaks for its own category alone; LC_CTYPE has no variable set here and falls back to
  // LANG.
  EXPECT_EQ(platform::LocaleNameFromEnvironment("LC_CTYPE"), "de_DE.UTF-8");
  // LC_ALL wins even though LC_TIME and LANG both hold other names.
  setenv("LC_ALL", "ko_KR.UTF-8", 1);
  EXPECT_EQ(platform::LocaleNameFromEnvironment("LC_TIME"), "ko_KR.UTF-8");
}

}  // namespace
