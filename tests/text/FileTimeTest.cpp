// Date-time texts under fixed time zones and locales. The locales are built
// with localedef into the build tree (PELLOMAR_TEST_LOCPATH), so no locale
// needs to be installed system-wide.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../support/ScopedEnvironment.h"
#include "TestSupport.h"
#include "platform/utf8.h"
#include "text/Template.h"
#include "text/TimeTexts.h"

// glibc 2.36's newlocale() leaks its copy of LOCPATH on every call that
// loads a locale from there; only these tests set LOCPATH.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

using namespace text;
using platform::TFileTime;

constexpr std::uint64_t kMarch14At150926 = 134179745660000000;  // 2026-03-14 15:09:26 UTC
constexpr std::uint64_t kMarch14At000507 = 134179203070000000;  // 2026-03-14 00:05:07 UTC
constexpr std::uint64_t kJanuary15Noon = 134129520000000000;    // 2026-01-15 12:00:00 UTC
constexpr std::uint64_t kJuly15Noon = 134285904000000000;       // 2026-07-15 12:00:00 UTC
constexpr std::uint64_t kLastSecondOf9999 = 2650467743990000000;
constexpr std::uint64_t kYear10000 = 2650467744000000000;
constexpr std::uint64_t kLastValid = 0x7FFFFFFFFFFFFFFF;

TFileTime Stamp(std::uint64_t value) { return {std::uint32_t(value & 0xFFFFFFFFu), std::uint32_t(value >> 32)}; }

// The environment of one case: a locale for all categories and a time zone.
class TLocaleScope {
 public:
  TLocaleScope(const std::string& locale, const std::string& zone)
      : environment_({{"LOCPATH", PELLOMAR_TEST_LOCPATH},
                      {"LC_ALL", locale},
                      {"LC_TIME", std::nullopt},
                      {"LC_CTYPE", std::nullopt},
                      {"LANG", std::nullopt},
                      {"TZ", zone}}) {}

 private:
  ScopedEnvironment environment_;
};

std::u16string Format(const std::string& locale, const std::string& zone, std::uint64_t stamp) {
  TLocaleScope scope(locale, zone);
  return FormatFileTime(Stamp(stamp));
}

struct TDateTimeCase {
  std::string Locale;
  std::string Zone;
  std::uint64_t Stamp;
  std::u16string Expected;
};

TEST(FileTime, FollowsLocaleAndTimeZone) {
  const std::vector<TDateTimeCase> cases = {
      {"C", "UTC", kMarch14At150926, u"03/14/26 15:09:26"},
      {"POSIX", "UTC", kMarch14At150926, u"03/14/26 15:09:26"},
      // Fixed offsets without daylight saving: UTC+9 crosses midnight.
      {"C", "JST-9", kMarch14At150926, u"03/15/26 00:09:26"},
      {"C", "EST+5", kMarch14At150926, u"03/14/26 10:09:26"},
      {"C", "NPT-5:45", kMarch14At150926, u"03/14/26 20:54:26"},
      {"en_US.UTF-8", "UTC", kMarch14At150926, u"03/14/2026 03:09:26 PM"},
      {"en_US.UTF-8", "UTC", kMarch14At000507, u"03/14/2026 12:05:07 AM"},
      {"de_DE.UTF-8", "UTC", kMarch14At150926, u"14.03.2026 15:09:26"},
      {"de_DE.UTF-8", "JST-9", kMarch14At150926, u"15.03.2026 00:09:26"},
      {"ja_JP.UTF-8", "UTC", kMarch14At150926, u"2026年03月14日 15:09:26"},
      {"ko_KR.UTF-8", "UTC", kMarch14At150926, u"2026년 03월 14일 15:09:26"},
      // Both spellings of the character set name the same locale.
      {"de_DE.utf8", "UTC", kMarch14At150926, u"14.03.2026 15:09:26"},
      // A locale that is not there leaves the C library in "C".
      {"xx_XX.UTF-8", "UTC", kMarch14At150926, u"03/14/26 15:09:26"},
      // The first and last years the formats can write.
      {"C", "UTC", 1, u"01/01/01 00:00:00"},
      {"de_DE.UTF-8", "UTC", kLastSecondOf9999, u"31.12.9999 23:59:59"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Format(c.Locale, c.Zone, c.Stamp), c.Expected) << c.Locale << " " << c.Zone << " " << c.Stamp;
}

TEST(FileTime, SpecialForms) {
  const std::vector<TDateTimeCase> cases = {
      {"de_DE.UTF-8", "UTC", 0, u"<none>"},
      // One high bit is a stamp, not "none".
      {"C", "UTC", std::uint64_t{1} << 32, u"01/01/01 00:07:09"},
      // After the year 9999: the numeric form with a five-digit year.
      {"de_DE.UTF-8", "UTC", kYear10000, u"10000-01-01 00:00:00"},
      {"ja_JP.UTF-8", "UTC", kLastValid, u"30828-09-14 02:48:05"},
      {"C", "EST+5", kLastValid, u"30828-09-13 21:48:05"},
      // At or above 2^63 there is no local time; nor before 1601 locally.
      {"C", "UTC", kLastValid + 1, u"<invalid>"},
      {"C", "UTC", ~std::uint64_t{0}, u"<invalid>"},
      {"C", "JST-9", kLastValid, u"<invalid>"},
      {"C", "EST+5", 1, u"<invalid>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Format(c.Locale, c.Zone, c.Stamp), c.Expected) << c.Locale << " " << c.Zone << " " << c.Stamp;
}

TEST(FileTime, OffsetInEffectNowAppliesToEveryStamp) {
  // Central European time: winter and summer stamps get the same offset,
  // the one of today, whichever it is.
  TLocaleScope scope("C", "CET-1CEST,M3.5.0,M10.5.0/3");
  const std::u16string winter = FormatFileTime(Stamp(kJanuary15Noon));
  const std::u16string summer = FormatFileTime(Stamp(kJuly15Noon));
  ASSERT_EQ(winter.size(), summer.size());
  const std::u16string time = winter.substr(9);
  EXPECT_TRUE(time == u"13:00:00" || time == u"14:00:00") << platform::ToUtf8(winter);
  EXPECT_EQ(summer.substr(9), time) << platform::ToUtf8(summer);
}

TEST(FileTime, SettingsAreReadAtEachCall) {
  TLocaleScope scope("C", "UTC");
  EXPECT_EQ(FormatFileTime(Stamp(kMarch14At150926)), u"03/14/26 15:09:26");
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  setenv("TZ", "JST-9", 1);
  EXPECT_EQ(FormatFileTime(Stamp(kMarch14At150926)), u"15.03.2026 00:09:26");
}

TEST(FileTime, TimeCategoryComesFromLcAllThenLcTimeThenLang) {
  ScopedEnvironment environment({{"LOCPATH", PELLOMAR_TEST_LOCPATH},
                                 {"TZ", "UTC"},
                                 {"LC_ALL", std::nullopt},
                                 {"LC_CTYPE", std::nullopt},
                                 {"LC_TIME", std::nullopt},
                                 {"LANG", "de_DE.UTF-8"}});
  EXPECT_EQ(FormatFileTime(Stamp(kMarch14At150926)), u"14.03.2026 15:09:26");
  setenv("LC_TIME", "ja_JP.UTF-8", 1);
  EXPECT_EQ(FormatFileTime(Stamp(kMarch14At150926)), u"2026年03月14日 15:09:26");
  setenv("LC_ALL", "en_US.UTF-8", 1);
  EXPECT_EQ(FormatFileTime(Stamp(kMarch14At150926)), u"03/14/2026 03:09:26 PM");
  setenv("LC_ALL", "", 1);  // empty counts as unset
  EXPECT_EQ(FormatFileTime(Stamp(kMarch14At150926)), u"2026年03月14日 15:09:26");
}

TEST(FileTime, TranslatedTexts) {
  TLocaleScope scope("C", "UTC");
  texttest::TScopedSource translated({{tiNone, u"<keine>"},
                                      {tiInvalid, u"<ungültig>"},
                                      {tiDateTime, u"%1:s, %0:s"},
                                      {tiDateTimeFallback, u"%2:.2d.%1:.2d.%0:d"}});
  EXPECT_EQ(FormatFileTime(Stamp(0)), u"<keine>");
  EXPECT_EQ(FormatFileTime(Stamp(kLastValid + 1)), u"<ungültig>");
  EXPECT_EQ(FormatFileTime(Stamp(kMarch14At150926)), u"15:09:26, 03/14/26");
  EXPECT_EQ(FormatFileTime(Stamp(kYear10000)), u"01.01.10000");
}

TEST(FileTime, DateTimeTemplateThatDoesNotFitFallsBack) {
  TLocaleScope scope("de_DE.UTF-8", "UTC");
  for (const std::u16string pattern : {u"%0:s %1:s %2:s", u"%0:d %1:s", u"%0:s %1:q", u"%"}) {
    texttest::TScopedSource broken({{tiDateTime, pattern}});
    EXPECT_EQ(FormatFileTime(Stamp(kMarch14At150926)), u"2026-03-14 15:09:26") << platform::ToUtf8(pattern);
  }
}

TEST(FileTime, FallbackTemplateThatDoesNotFitReachesTheCaller) {
  TLocaleScope scope("C", "UTC");
  {
    texttest::TScopedSource broken({{tiDateTimeFallback, u"%0:s"}});
    // Not needed for a date the formats can write...
    EXPECT_EQ(FormatFileTime(Stamp(kMarch14At150926)), u"03/14/26 15:09:26");
    // ...but after the year 9999 it is.
    EXPECT_THROW(FormatFileTime(Stamp(kYear10000)), TTemplateError);
  }
  texttest::TScopedSource bothBroken({{tiDateTime, u"%5:s"}, {tiDateTimeFallback, u"%6:d"}});
  EXPECT_THROW(FormatFileTime(Stamp(kMarch14At150926)), TTemplateError);
  // The fixed texts need no arguments and never fail.
  EXPECT_EQ(FormatFileTime(Stamp(0)), u"<none>");
  EXPECT_EQ(FormatFileTime(Stamp(kLastValid + 1)), u"<invalid>");
}

}  // namespace
