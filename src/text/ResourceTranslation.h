// A translation carried in the program file's string tables, as Windows
// programs carry theirs: made at build time from the same translation files
// as the Qt programs' (tools/ts2rc), one table per language, and a table in
// the neutral language naming each string's message.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "text/Texts.h"

namespace text {

class TResourceTranslation {
 public:
  // The translation into primaryLanguage (a LANG_* number of Windows) that
  // the program carries; Empty() when it carries none.
  explicit TResourceTranslation(std::uint16_t primaryLanguage);
  // The translation into the user's interface language.
  static std::shared_ptr<const TResourceTranslation> ForUserLanguage();

  bool Empty() const { return numbers_.empty(); }
  std::uint16_t Language() const { return language_; }

  // The translation of a message, found as Qt's translate() finds it: by
  // its context, its source text and its comment; nothing when the
  // translation has none.
  std::optional<std::u16string> Translate(const std::u16string& context, const std::u16string& source,
                                          const std::u16string& comment = {}) const;

 private:
  std::uint16_t language_;
  // The string number of each message this language translates.
  std::map<std::u16string, unsigned> numbers_;
};

// The translation context of the core's text table, as in the .ts files.
inline constexpr char16_t kTextContext[] = u"text";

// A source of the text table that takes each text from translation, and the
// untranslated one where it has none.
std::unique_ptr<TTextSource> MakeResourceTextSource(std::shared_ptr<const TResourceTranslation> translation);

}  // namespace text
