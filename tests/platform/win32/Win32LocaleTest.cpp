// Code pages and date-time texts under the user's locale, as Windows (here
// Wine's locale data) gives them. CTest runs this program once per locale and
// time zone, named by PELLOMAR_TEST_LOCALE, the locale itself set through the
// environment that Wine reads (LC_ALL, TZ).
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h:
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/utf8.h"
#include "text/TimeTexts.h"

namespace {

struct TWorldCase {
  std::string Bytes;
  std::u16string Text;
};

struct TLocaleCase {
  const char* Key;
  const wchar_t* LocaleName;
  unsigned CodePage;
  std::vector<TWorldCase> Worlds;
  std::u16string DateTime;  // of 2024-03-05 15:09:26 UTC
};

// 2024-03-05 15:09:26 UTC.
constexpr platform::TFileTime kStamp{483956480u, 31092495u};

const std::vector<TLocaleCase>& Cases() {
  static const std::vector<TLocaleCase> cases = {
      {"en_US-UTC",
       L"en-US",
       1252,
       {{"Caf\xE9 \x80", u"Caf\u00E9 \u20AC"}, {"\xC4pfel", u"\u00C4pfel"}},
       u"3/5/2024 3:09:26 PM"},
      {"de_DE-Berlin",
       L"de-DE",
       1252,
       {{"Stra\xDF"
         "e",
         u"Stra\u00DFe"}},
       u"5.3.2024 16:09:26"},
      {"ru_RU-UTC",
       L"ru-RU",
       1251,
       {// The same bytes read as Cyrillic.
        {"\xCF\xF0\xE8\xE2\xE5\xF2", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
        {"\x80\xB9", u"\u0402\u2116"}},
       u"05.03.2024 15:09:26"},
      {"ja_JP-Tokyo",
       L"ja-JP",
       932,
       {{"\x93\xFA\x96\x7B", u"\u65E5\u672C"},
        // Half-width katakana are single bytes; a lead byte at the end has
        // no character.
        {"\xB1\xB2", u"\uFF71\uFF72"},
        {"ab\x93", u"ab\uFFFD"}},
       // Nine hours ahead, past midnight; the hour without a leading zero.
       u"2024/3/6 0:09:26"},
  };
  return cases;
}

const TLocaleCase* CurrentCase() {
  const char* key = std::getenv("PELLOMAR_TEST_LOCALE");
  if (!key) return nullptr;
  for (const auto& c : Cases())
    if (std::string(c.Key) == key) return &c;
  return nullptr;
}

TEST(Win32Locale, TheEnvironmentSelectsTheUsersLocale) {
  const TLocaleCase* c = CurrentCase();
  ASSERT_NE(c, nullptr) << "PELLOMAR_TEST_LOCALE names no case";
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  ASSERT_GT(GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH), 0);
  EXPECT_EQ(std::wstring(name), c->LocaleName);
}

TEST(Win32Locale, WorldNamesDecodeWithTheAnsiCodePage) {
  const TLocaleCase* c = CurrentCase();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(platform::UserAnsiCodePage(), c->CodePage);
  for (const auto& world : c->Worlds)
    EXPECT_EQ(platform::AnsiToDisplay(world.Bytes), world.Text) << platform::ToUtf8(world.Text);
}

TEST(Win32Locale, DateTimeTextFollowsTheLocaleAndTheTimeZone) {
  const TLocaleCase* c = CurrentCase();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(platform::ToUtf8(text::FormatFileTime(kStamp)), platform::ToUtf8(c->DateTime));
  // The special texts do not depend on the locale.
  EXPECT_EQ(text::FormatFileTime({0, 0}), u"<none>");
  EXPECT_EQ(text::FormatFileTime({0, 0x80000000u}), u"<invalid>");
}

}  // namespace
