// The table of localizable texts: identifiers, default values and the
// replaceable source a translation supplies.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <string>

#include "text/Template.h"

namespace text {

// Every text of the table. The counted words come as four texts each, one
// per plural form.
enum TTextId : int {
  tiPluralForm,
  tiDay0,
  tiDay1,
  tiDay2,
  tiDay3,
  tiHour0,
  tiHour1,
  tiHour2,
  tiHour3,
  tiMinute0,
  tiMinute1,
  tiMinute2,
  tiMinute3,
  tiPlayTime,
  tiDateTime,
  tiDateTimeFallback,
  tiNone,
  tiInvalid,
};

inline constexpr int kTextCount = tiInvalid + 1;

// Where the texts come from. A translation replaces the whole source, never
// single texts, so that its words and its plural rule always go together.
class TTextSource {
 public:
  virtual ~TTextSource() = default;
  virtual std::u16string Text(TTextId id) const = 0;
  // Where the value of id comes from, for messages about it: the path of
  // the translation file that supplies it; empty for the built-in text.
  virtual std::string Origin(TTextId id) const {
    (void)id;
    return {};
  }
};

// The untranslated texts.
class TDefaultTextSource final : public TTextSource {
 public:
  std::u16string Text(TTextId id) const override;
};

// The untranslated value of id; empty for a value outside the table.
std::u16string DefaultText(TTextId id);

// The name of id as translators see it ("SPlayTime", "DayTexts[2]"): the
// comment of its message in the translations, whose context is "text".
const char* TextName(TTextId id);

// The untranslated value of id as the translations' source text: ASCII,
// the same characters as DefaultText; "" outside the table.
const char* DefaultSourceText(TTextId id);

// Makes source the table's source and gives back the previous one; nullptr
// restores the default texts. The counted words keep their values until
// InitializeTexts runs again.
std::unique_ptr<TTextSource> SetTextSource(std::unique_ptr<TTextSource> source);

// The current value of id, fetched anew on every call.
std::u16string LoadText(TTextId id);

// The current source's origin of id (TTextSource::Origin).
std::string TextOrigin(TTextId id);

// A text of the table whose template does not fit its arguments. The
// message names the text and the translation file it came from, so that a
// translator can find it: "the text SPlayTime of the translation
// /path/pellomar_de.qm does not fit: number where text is wanted at position
// 0".
class TTextTemplateError : public TTemplateError {
 public:
  TTextTemplateError(TTextId id, const std::string& origin, const TTemplateError& cause);
  TTextId Id;
  std::string Origin;  // as TTextSource::Origin gives it
};

// The current value of id filled with args (FillTemplate). Throws
// TTextTemplateError when it does not fit them.
std::u16string FillText(TTextId id, std::initializer_list<TTemplateArg> args);

// The single texts, fetched at each use.
inline std::u16string SPluralForm() { return LoadText(tiPluralForm); }
inline std::u16string SPlayTime() { return LoadText(tiPlayTime); }
inline std::u16string SDateTime() { return LoadText(tiDateTime); }
inline std::u16string SDateTimeFallback() { return LoadText(tiDateTimeFallback); }
inline std::u16string SNone() { return LoadText(tiNone); }
inline std::u16string SInvalid() { return LoadText(tiInvalid); }

// A counted word, indexed by plural form.
using TPluralTexts = std::array<std::u16string, 4>;

// The counted words. They hold the default texts from the start and take the
// current source's values when InitializeTexts runs.
extern TPluralTexts DayTexts;
extern TPluralTexts HourTexts;
extern TPluralTexts MinuteTexts;

// Fills the counted words from the current source. The programs call it once
// at start-up, after installing their source and before any window exists.
void InitializeTexts();

}  // namespace text
