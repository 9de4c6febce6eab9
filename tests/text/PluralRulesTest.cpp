// The plural rules themselves, apart from the once-per-process choice of one.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/utf8.h"
#include "text/PluralForms.h"

namespace {

using text::TPluralForm;

// Index is the place of the word in a TPluralTexts, from 0 to 3.
struct TCountCase {
  std::uint32_t Count;
  std::size_t Index;
};

// Uses EXPECT, so a wrong count does not hide the ones after it; the message names the family by
// its number and the count.
void ExpectRule(TPluralForm family, const std::vector<TCountCase>& cases) {
  for (const auto& c : cases)
    EXPECT_EQ(text::PluralIndex(family, c.Count), c.Index) << "family " << int(family) << ", n = " << c.Count;
}

// Read as a signed 32-bit number this would be -1, with a remainder of -1 instead of 5, so it also
// tells whether a rule reckons unsigned.
constexpr std::uint32_t kMax = 4294967295u;  // n mod 10 = 5, n mod 100 = 95

// Each family's rule on the counts that tell rules apart: 0, 1, the teens,
// the twenties, the hundreds and the largest count.
struct TRuleCase {
  // The family handed to PluralIndex directly, which lets one process go through several families.
  TPluralForm Family;
  std::vector<TCountCase> Cases;
};

// Neighbouring families differ in few counts, and those must stay in the lists. 21 is form 0 in
// Russian but form 2 in Polish; 22 is form 1 in Polish but form 2 in Czech. Latvian gives 0 a form
// of its own, while 100 takes form 1. Romanian looks at the last two digits: 101 and 119 take form
// 1, 100 and 120 take form 2. Slovenian does too, so 101 to 104 repeat the forms of 1 to 4.
const TRuleCase kRules[] = {
    {text::pfJapanese, {{0, 0}, {1, 0}, {2, 0}, {5, 0}, {11, 0}, {21, 0}, {101, 0}, {kMax, 0}}},
    {text::pfEnglish,
     {{0, 1}, {1, 0}, {2, 1}, {5, 1}, {11, 1}, {12, 1}, {21, 1}, {22, 1}, {100, 1}, {101, 1}, {111, 1}, {kMax, 1}}},
    {text::pfFrench,
     {{0, 0}, {1, 0}, {2, 1}, {5, 1}, {11, 1}, {12, 1}, {21, 1}, {22, 1}, {100, 1}, {101, 1}, {111, 1}, {kMax, 1}}},
    {text::pfLatvian,
     {{0, 2}, {1, 0}, {2, 1}, {5, 1}, {11, 1}, {12, 1}, {21, 0}, {22, 1}, {100, 1}, {101, 0}, {111, 1}, {kMax, 1}}},
    {text::pfGaeilge,
     {{0, 2},
      {1, 0},
      {2, 1},
      {3, 2},
      {5, 2},
      {11, 2},
      {12, 2},
      {21, 2},
      {22, 2},
      {100, 2},
      {101, 2},
      {102, 2},
      {111, 2},
      {kMax, 2}}},
    {text::pfRomanian,
     {{0, 1},
      {1, 0},
      {2, 1},
      {5, 1},
      {11, 1},
      {12, 1},
      {19, 1},
      {20, 2},
      {21, 2},
      {22, 2},
      {100, 2},
      {101, 1},
      {111, 1},
      {119, 1},
      {120, 2},
      {kMax, 2}}},
    {text::pfLithuanian,
     {{0, 2},
      {1, 0},
      {2, 1},
      {5, 1},
      {9, 1},
      {10, 2},
      {11, 2},
      {12, 2},
      {19, 2},
      {20, 2},
      {21, 0},
      {22, 1},
      {100, 2},
      {101, 0},
      {111, 2},
      {112, 2},
      {kMax, 1}}},
    {text::pfRussian,
     {{0, 2},
      {1, 0},
      {2, 1},
      {3, 1},
      {4, 1},
      {5, 2},
      {11, 2},
      {12, 2},
      {14, 2},
      {21, 0},
      {22, 1},
      {100, 2},
      {101, 0},
      {104, 1},
      {111, 2},
      {112, 2},
      {114, 2},
      {kMax, 2}}},
    {text::pfCzech,
     {{0, 2},
      {1, 0},
      {2, 1},
      {4, 1},
      {5, 2},
      {11, 2},
      {12, 2},
      {21, 2},
      {22, 2},
      {100, 2},
      {101, 2},
      {102, 2},
      {111, 2},
      {kMax, 2}}},
    {text::pfPolish,
     {{0, 2},
      {1, 0},
      {2, 1},
      {4, 1},
      {5, 2},
      {11, 2},
      {12, 2},
      {14, 2},
      {21, 2},
      {22, 1},
      {100, 2},
      {101, 2},
      {111, 2},
      {112, 2},
      {122, 1},
      {kMax, 2}}},
    {text::pfSlovenian,
     {{0, 3},
      {1, 0},
      {2, 1},
      {3, 2},
      {4, 2},
      {5, 3},
      {11, 3},
      {12, 3},
      {21, 3},
      {22, 3},
      {100, 3},
      {101, 0},
      {102, 1},
      {103, 2},
      {104, 2},
      {105, 3},
      {111, 3},
      {kMax, 3}}},
};

// Only families with a row in kRules are checked, so a new family needs its row there.
TEST(PluralRules, EachFamilyPicksItsFormForEveryCount) {
  for (const TRuleCase& rule : kRules) ExpectRule(rule.Family, rule.Cases);
}

// A name has to match as a whole, with nothing but the case left open. A trailing blank, a missing
// last letter or one letter too many leads to English, which rules out trimming and comparing by
// prefix.
TEST(PluralRules, IdentifiersMatchIgnoringCase) {
  struct TNameCase {
    std::u16string Name;
    TPluralForm Family;
  };
  const std::vector<TNameCase> cases = {
      {u"pfJapanese", text::pfJapanese},
      {u"pfEnglish", text::pfEnglish},
      {u"pfFrench", text::pfFrench},
      {u"pfLatvian", text::pfLatvian},
      {u"pfGaeilge", text::pfGaeilge},
      {u"pfRomanian", text::pfRomanian},
      {u"pfLithuanian", text::pfLithuanian},
      {u"PFRUSSIAN", text::pfRussian},
      {u"pfczech", text::pfCzech},
      {u"PfPoLiSh", text::pfPolish},
      {u"pfSlovenian", text::pfSlovenian},
      // Anything else is English.
      {u"", text::pfEnglish},
      {u"Russian", text::pfEnglish},
      {u"pfRussian ", text::pfEnglish},
      {u"pfRussia", text::pfEnglish},
      {u"pfRussianX", text::pfEnglish},
      {u"pfRuſſian", text::pfEnglish},
  };
  // PluralFormFromName only translates the name and leaves the family of the process alone, so
  // many names can be tried in a row. The name with two long s (U+017F) must give English: Unicode
  // case folding would turn them into plain s and find Russian, so the comparison may not fold
  // that way.
  for (const auto& c : cases) EXPECT_EQ(text::PluralFormFromName(c.Name), c.Family) << platform::ToUtf8(c.Name);
}

}  // namespace
