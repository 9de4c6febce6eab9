// ICU collation: which locale the environment selects, and the orders it gives.
#include <gtest/gtest.h>
#include <unicode/ucol.h>

#include <string>
#include <vector>

#include "platform/posix_collate.h"
#include "platform/posix_wordsort.h"

namespace {

TEST(Collation, TakesTheLocaleOfTheCollateCategory) {
  const struct {
    const char* LcAll;
    const char* LcCollate;
    const char* Lang;
    const char* Expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, ""},
      {nullptr, nullptr, "de_DE.UTF-8", "de_DE"},
      {nullptr, "sv_SE.UTF-8", "de_DE.UTF-8", "sv_SE"},
      {"fr_FR.UTF-8", "sv_SE.UTF-8", "de_DE.UTF-8", "fr_FR"},
      {"", "sv_SE.UTF-8", "de_DE.UTF-8", "sv_SE"},
      {"", "", "nb_NO", "nb_NO"},
      {"C", "sv_SE.UTF-8", nullptr, ""},
      {nullptr, "POSIX", "de_DE", ""},
      {nullptr, nullptr, "C.UTF-8", ""},
      {nullptr, nullptr, "de_DE@euro", "de_DE"},
      {nullptr, nullptr, "de_DE.ISO-8859-15@euro", "de_DE"},
      {nullptr, nullptr, "tr", "tr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.LcAll ? c.LcAll : "-") << " " << (c.LcCollate ? c.LcCollate : "-") << " "
                                    << (c.Lang ? c.Lang : "-"));
    EXPECT_EQ(platform::CollationLocaleId(c.LcAll, c.LcCollate, c.Lang), c.Expected);
  }
}

TEST(Collation, OrdersByTheLocaleIgnoringCase) {
  const struct {
    const char* Locale;
    std::u16string A, B;
    int Expected;
  } cases[] = {
      {"de_DE", u"\u00E4", u"z", -1},  // German puts ä with a,
      {"sv_SE", u"\u00E4", u"z", 1},   // Swedish after z.
      {"de_DE", u"\u00C4rger", u"Arg", 1},
      {"de_DE", u"a", u"B", -1},
      {"de_DE", u"\u00C4RGER", u"\u00E4rger", 0},
      {"de_DE", u"r\u00E9sum\u00E9", u"resume", 1},  // accents are not
      {"", u"a", u"B", -1},
      {"", u"\u00E4", u"z", -1},
      {"", u"abc", u"ABC", 0},
      {"xx_YY", u"a", u"B", -1},  // unknown: the root order
      {"sv_SE", u"", u"a", -1},
      // Every locale keeps Latin before Greek before Cyrillic, as Windows
      // does, though ICU's Russian and Greek put their own script first.
      {"ru_RU", u"z", u"\u0430", -1},
      {"ru_RU", u"\u03C9", u"\u0430", -1},
      {"el_GR", u"z", u"\u03B1", -1},
      {"ru_RU", u"\u0430", u"\u044F", -1},  // and Cyrillic in its own order
      // Hyphens and apostrophes count only between texts otherwise alike,
      // as in Windows' word sort.
      {"", u"coop", u"co-op", -1},
      {"de_DE", u"a-z", u"ab", 1},
      {"sv_SE", u"its", u"it's", -1},
      {"ru_RU", u"it's", u"itz", -1},
      {"", u"co op", u"coop", -1},  // a blank is no hyphen
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Locale);
    const platform::TIcuCollator collator(c.Locale);
    EXPECT_EQ(collator.Compare(c.A, c.B), c.Expected);
    EXPECT_EQ(collator.Compare(c.B, c.A), -c.Expected);
    // The sort keys order the same way.
    const std::string ka = collator.SortKey(c.A), kb = collator.SortKey(c.B);
    EXPECT_EQ(ka < kb ? -1 : (kb < ka ? 1 : 0), c.Expected);
  }
}

TEST(Collation, LocalesWithoutRulesOfTheirOwnOrderAsTheWordSortRulesBuiltHere) {
  // Such locales take the tailoring stored at build time; it must be the
  // one the rules build, set up the same way.
  const std::u16string rules = platform::kWordSortRules;
  UErrorCode status = U_ZERO_ERROR;
  UParseError error;
  UCollator* built = ucol_openRules(reinterpret_cast<const UChar*>(rules.data()), int32_t(rules.size()), UCOL_DEFAULT,
                                    UCOL_DEFAULT_STRENGTH, &error, &status);
  ASSERT_TRUE(U_SUCCESS(status));
  ucol_setStrength(built, UCOL_SECONDARY);
  const int32_t noReordering = UCOL_REORDER_CODE_NONE;
  ucol_setReorderCodes(built, &noReordering, 1, &status);
  const std::vector<std::u16string> texts = {u"",
                                             u"coop",
                                             u"co-op",
                                             u"Co-Op",
                                             u"co op",
                                             u"it's",
                                             u"its",
                                             u"itz",
                                             u"-",
                                             u"'",
                                             u"a-z",
                                             u"ab",
                                             u"\u00E4rger",
                                             u"Arg",
                                             u"r\u00E9sum\u00E9",
                                             u"resume",
                                             u"z",
                                             u"\u0430",
                                             u"\u03C9",
                                             u"\u6F22\u5B57",
                                             u"\u337F",
                                             std::u16string{u'A', char16_t(0xD800), u'Z'},
                                             u"file_01.save",
                                             u"File_1.save",
                                             u"9",
                                             u"10"};
  for (const char* locale : {"", "en_US", "de_DE", "xx_YY"}) {
    SCOPED_TRACE(locale);
    const platform::TIcuCollator collator(locale);
    for (const std::u16string& text : texts) {
      std::string key(text.size() * 8 + 64, '\0');
      const int32_t length = ucol_getSortKey(built, reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()),
                                             reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
      ASSERT_GT(length, 0);
      key.resize(std::size_t(length - 1));
      EXPECT_EQ(collator.SortKey(text), key);
    }
  }
  ucol_close(built);
}

TEST(Collation, SortKeysOfLongTexts) {
  // Longer than the first guess at the key's size, so the key is made twice.
  const std::u16string long1(5000, u'\u4E00'), long2 = long1 + u'a';
  const platform::TIcuCollator collator("de_DE");
  EXPECT_LT(collator.SortKey(long1), collator.SortKey(long2));
  EXPECT_EQ(collator.Compare(long1, long2), -1);
}

}  // namespace
