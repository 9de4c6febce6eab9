// Plural rule families: which of a counted word's four texts fits a count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/Texts.h"

namespace text {

// The families of languages that count alike, each with its rule for which
// of four texts a count takes (PluralIndex); a language's translation names
// its family in SPluralForm. They run from fewest forms (pfJapanese, one for
// every count) to most (pfSlovenian, four); the values stay as they are.
enum TPluralForm : int {
  pfJapanese,
  pfEnglish,
  pfFrench,
  pfLatvian,
  pfGaeilge,
  pfRomanian,
  pfLithuanian,
  pfRussian,
  pfCzech,
  pfPolish,
  pfSlovenian,
};

// The index (0 to 3) of the text that family's rule selects for n.
std::size_t PluralIndex(TPluralForm family, std::uint32_t n);

// The family whose identifier ("pfRussian") equals name, ignoring the case of
// ASCII letters; pfEnglish when none does.
TPluralForm PluralFormFromName(std::u16string_view name);

// The family of the current language. The first call reads SPluralForm and
// fixes the answer for the life of the process; any failure gives pfEnglish.
TPluralForm GetPluralForm();

// The text of texts that the current family selects for n.
std::u16string GetPluralText(const TPluralTexts& texts, std::uint32_t n);

}  // namespace text
