// The ANSI code page chosen for the user's locale, and the conversion of
// world names through it.
#include <gtest/gtest.h>

#include <vector>

#include "../support/ScopedEnvironment.h"
#include "platform/codepage.h"
#include "platform/posix_codepage.h"
#include "platform/utf8.h"

namespace {

// Follows a world name's bytes from the user's locale to readable text: a locale name selects a
// Windows code page, the code page selects a named converter, and the converter decodes the bytes.
// The first test passes the locale name directly. The next two go through the process environment,
// which they set with ScopedEnvironment, and the last checks the converters on their own.
struct TLocaleCodePageCase {
  std::string Locale;
  unsigned CodePage;
};

TEST(CodePage, ForLocaleName) {
  // The language decides first and the encoding suffix changes nothing: ja_JP gives 932 with UTF-8
  // and with eucJP. A modifier can switch the script, as sr_RS gives 1251 but sr_RS@latin 1250,
  // and for Chinese the region decides between 936 and 950. Languages without a page of their own,
  // such as hi_IN, get 1252.
  const std::vector<TLocaleCodePageCase> cases = {
      {"", 1252},
      {"C", 1252},
      {"POSIX", 1252},
      {"C.UTF-8", 1252},
      {"en_US.UTF-8", 1252},
      {"de_DE@euro", 1252},
      {"fr_FR", 1252},
      {"hi_IN", 1252},
      {"ru_RU.UTF-8", 1251},
      {"ru", 1251},
      {"uk_UA.UTF-8", 1251},
      {"bg_BG", 1251},
      {"be_BY", 1251},
      {"sr_RS", 1251},
      {"sr_RS@latin", 1250},
      {"kk_KZ", 1251},
      {"pl_PL.UTF-8", 1250},
      {"cs_CZ.ISO-8859-2", 1250},
      {"hu_HU", 1250},
      {"hr_HR", 1250},
      {"sl_SI", 1250},
      {"sk_SK", 1250},
      {"ro_RO", 1250},
      {"el_GR.UTF-8", 1253},
      {"tr_TR.UTF-8", 1254},
      {"az_AZ", 1254},
      {"uz_UZ", 1254},
      {"uz_UZ@cyrillic", 1251},
      {"he_IL.UTF-8", 1255},
      {"ar_EG.UTF-8", 1256},
      {"fa_IR", 1256},
      {"lt_LT", 1257},
      {"lv_LV", 1257},
      {"et_EE", 1257},
      {"vi_VN", 1258},
      {"th_TH.UTF-8", 874},
      {"ja_JP.UTF-8", 932},
      {"ja_JP.eucJP", 932},
      {"zh_CN.UTF-8", 936},
      {"zh_SG", 936},
      {"zh_CN.GB18030", 936},
      {"zh_TW.UTF-8", 950},
      {"zh_HK.Big5-HKSCS", 950},
      {"ko_KR.EUC-KR", 949},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::AnsiCodePageForLocale(c.Locale), c.CodePage) << c.Locale;
}

TEST(CodePage, UserCodePageFollowsLcAllThenLcCtypeThenLang) {
  // All three are cleared first, since a value from the machine running the test would hide the
  // ones set below.
  ScopedEnvironment environment({{"LC_ALL", std::nullopt}, {"LC_CTYPE", std::nullopt}, {"LANG", std::nullopt}});
  EXPECT_EQ(platform::UserAnsiCodePage(), 1252u);
  setenv("LANG", "ru_RU.UTF-8", 1);
  EXPECT_EQ(platform::UserAnsiCodePage(), 1251u);
  setenv("LC_CTYPE", "ja_JP.UTF-8", 1);
  EXPECT_EQ(platform::UserAnsiCodePage(), 932u);
  // The variables are set from weakest to strongest and none is removed, so C must win here over
  // the Russian and Japanese values still present.
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(platform::UserAnsiCodePage(), 1252u);
}

struct TWorldCase {
  std::string Locale;
  std::string Bytes;
  std::u16string Expected;
};

TEST(CodePage, WorldNamesDecodeWithTheUsersCodePage) {
  // Some literals are split because a hex escape takes in every hex digit after it: a "d" right
  // behind \xf3 would become part of the number. In the bytes 85 86 81 20 the space is consumed as
  // the second half of a pair, so two U+FFFD remain and no space.
  const std::vector<TWorldCase> cases = {
      {"C", "Welt\xe4", u"Welt\u00e4"},
      {"de_DE.UTF-8", "\x80 Caf\xe9", u"\u20ac Caf\u00e9"},
      // The same bytes read as Cyrillic under a Russian locale.
      {"ru_RU.UTF-8", "\xcf\xf0\xe8\xe2\xe5\xf2", u"\u041f\u0440\u0438\u0432\u0435\u0442"},
      {"pl_PL.UTF-8",
       "\xa3\xf3"
       "d\x9f",
       u"\u0141\u00f3d\u017a"},
      {"el_GR.UTF-8", "\xc1\xe8\xde\xed\xe1", u"\u0391\u03b8\u03ae\u03bd\u03b1"},
      {"ja_JP.UTF-8", "\x93\xfa\x96\x7b", u"\u65e5\u672c"},
      {"ko_KR.UTF-8", "\xc7\xd1\xb1\xb9", u"\ud55c\uad6d"},
      {"zh_CN.UTF-8", "\xd6\xd0\xce\xc4", u"\u4e2d\u6587"},
      {"zh_TW.UTF-8", "\xa4\xa4\xa4\xe5", u"\u4e2d\u6587"},
      // A lead byte without its trail byte shows as U+FFFD.
      {"ja_JP.UTF-8", "ab\x93", u"ab\ufffd"},
      {"ko_KR.UTF-8", "\xc7", u"\ufffd"},
      // A lead byte takes the byte after it, as on Windows: a pair the code
      // page does not map is one U+FFFD, whatever its second byte.
      {"ja_JP.UTF-8",
       "\xfc\xfd"
       "a",
       u"\ufffd"
       "a"},
      {"ja_JP.UTF-8", "\x85\x86\x81\x20", u"\ufffd\ufffd"},
      {"ja_JP.UTF-8", "\x80\xa0", u"\u0080\ufffd"},
      {"zh_CN.UTF-8",
       "\x81\x7f"
       "b",
       u"\ufffd"
       "b"},
      {"C", "", u""},
  };
  for (const auto& c : cases) {
    // AnsiToDisplay is given no locale, so the code page has to be worked out anew for each case;
    // one remembered from the first case would fail the later ones.
    ScopedEnvironment environment({{"LC_ALL", c.Locale}});
    EXPECT_EQ(platform::AnsiToDisplay(c.Bytes), c.Expected) << c.Locale << " " << platform::ToUtf8(c.Expected);
  }
}

TEST(CodePage, EveryChosenCodePageHasAConverter) {
  // These are the pages the locale table above can yield, plus 65001 for UTF-8. Plain ASCII reads
  // the same in all of them, so a missing converter shows up as U+FFFD.
  for (unsigned codePage :
       {874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u, 65001u}) {
    const std::string name = platform::CodePageConverterName(codePage);
    EXPECT_EQ(platform::DecodeCharset("Az", name), u"Az") << codePage << " " << name;
  }
  EXPECT_EQ(platform::CodePageConverterName(437), "windows-1252");
  // An unknown charset still gives a result of the input's length: one U+FFFD for each of the
  // three bytes.
  EXPECT_EQ(platform::DecodeCharset("abc", "no-such-charset"), u"\ufffd\ufffd\ufffd");
}

}  // namespace
