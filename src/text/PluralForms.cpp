#include "text/PluralForms.h"

#include <array>
#include <atomic>

#include "text/Ascii.h"

namespace text {

namespace {

constexpr std::array<std::u16string_view, 11> kIdentifiers{
    u"pfJapanese",   u"pfEnglish", u"pfFrench", u"pfLatvian", u"pfGaeilge",   u"pfRomanian",
    u"pfLithuanian", u"pfRussian", u"pfCzech",  u"pfPolish",  u"pfSlovenian",
};

// The chosen family and the mark that says it was chosen. The value is
// written before the mark is raised, and read only after the mark is seen,
// so a reader never sees the mark without the value. Two first calls at once
// both compute the same value, which makes the double write harmless.
std::atomic<int> gFamily{pfEnglish};
std::atomic<std::uint32_t> gFamilyStored{0};

TPluralForm ChooseFamily() {
  try {
    return PluralFormFromName(SPluralForm());
  } catch (...) {
    // A source that cannot give its rule's name gets the English rule, like
    // a name that names no family.
    return pfEnglish;
  }
}

}  // namespace

std::size_t PluralIndex(TPluralForm family, std::uint32_t n) {
  const std::uint32_t mod10 = n % 10;
  const std::uint32_t mod100 = n % 100;
  switch (family) {
    case pfJapanese: return 0;
    case pfEnglish: return n == 1 ? 0 : 1;
    case pfFrench: return n <= 1 ? 0 : 1;
    case pfLatvian: return (mod10 == 1 && mod100 != 11) ? 0 : n != 0 ? 1 : 2;
    case pfGaeilge: return n == 1 ? 0 : n == 2 ? 1 : 2;
    case pfRomanian: return n == 1 ? 0 : (n == 0 || (mod100 >= 1 && mod100 <= 19)) ? 1 : 2;
    case pfLithuanian: return (mod10 == 1 && mod100 != 11) ? 0 : (mod10 >= 2 && (mod100 < 10 || mod100 >= 20)) ? 1 : 2;
    case pfRussian:
      return (mod10 == 1 && mod100 != 11) ? 0 : (mod10 >= 2 && mod10 <= 4 && (mod100 < 10 || mod100 >= 20)) ? 1 : 2;
    case pfCzech: return n == 1 ? 0 : (n >= 2 && n <= 4) ? 1 : 2;
    case pfPolish: return n == 1 ? 0 : (mod10 >= 2 && mod10 <= 4 && (mod100 < 10 || mod100 >= 20)) ? 1 : 2;
    case pfSlovenian: return mod100 == 1 ? 0 : mod100 == 2 ? 1 : (mod100 == 3 || mod100 == 4) ? 2 : 3;
  }
  // Not a family: the English rule, as for an unknown name.
  return n == 1 ? 0 : 1;
}

TPluralForm PluralFormFromName(std::u16string_view name) {
  for (std::size_t i = 0; i < kIdentifiers.size(); ++i)
    if (SameIgnoringAsciiCase(name, kIdentifiers[i])) return TPluralForm(i);
  return pfEnglish;
}

TPluralForm GetPluralForm() {
  if (gFamilyStored.load(std::memory_order_acquire) == 0) {
    gFamily.store(ChooseFamily(), std::memory_order_relaxed);
    gFamilyStored.fetch_add(1, std::memory_order_release);
  }
  return TPluralForm(gFamily.load(std::memory_order_relaxed));
}

std::u16string GetPluralText(const TPluralTexts& texts, std::uint32_t n) {
  return texts[PluralIndex(GetPluralForm(), n)];
}

}  // namespace text
