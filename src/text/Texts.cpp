#include "text/Texts.h"

#include <string_view>
#include <utility>

namespace text {

namespace {

struct TTextEntry {
  const char* Default;  // the untranslated value, ASCII
  const char* Name;     // the name translators see, which also tells equal values apart
};

// Gives the entry of a text of context. lupdate takes calls of it as
// QT_TRANSLATE_NOOP3 (context, source text, comment), so that this table is
// also the list translators work from; its "//:" lines are their notes.
constexpr TTextEntry TranslatableText3(const char* context, const char* source, const char* name) {
  return (void)context, TTextEntry{source, name};
}

// Indexed by TTextId. Every text is of the context "text".
constexpr std::array<TTextEntry, kTextCount> kTable{{
    //: The language's plural rule: pfJapanese, pfEnglish, pfFrench, pfLatvian, pfGaeilge,
    //: pfRomanian, pfLithuanian, pfRussian, pfCzech, pfPolish or pfSlovenian.
    TranslatableText3("text", "pfEnglish", "SPluralForm"),
    //: After a number of days: plural form 0 of the rule SPluralForm names.
    TranslatableText3("text", "day", "DayTexts[0]"),
    //: After a number of days: plural form 1 of the rule SPluralForm names.
    TranslatableText3("text", "days", "DayTexts[1]"),
    //: After a number of days: plural form 2 of the rule SPluralForm names.
    TranslatableText3("text", "DaysPlural02", "DayTexts[2]"),
    //: After a number of days: plural form 3 of the rule SPluralForm names.
    TranslatableText3("text", "DaysPlural03", "DayTexts[3]"),
    //: After a number of hours: plural form 0 of the rule SPluralForm names.
    TranslatableText3("text", "hour", "HourTexts[0]"),
    //: After a number of hours: plural form 1 of the rule SPluralForm names.
    TranslatableText3("text", "hours", "HourTexts[1]"),
    //: After a number of hours: plural form 2 of the rule SPluralForm names.
    TranslatableText3("text", "HoursPlural02", "HourTexts[2]"),
    //: After a number of hours: plural form 3 of the rule SPluralForm names.
    TranslatableText3("text", "HoursPlural03", "HourTexts[3]"),
    //: After a number of minutes: plural form 0 of the rule SPluralForm names.
    TranslatableText3("text", "minute", "MinuteTexts[0]"),
    //: After a number of minutes: plural form 1 of the rule SPluralForm names.
    TranslatableText3("text", "minutes", "MinuteTexts[1]"),
    //: After a number of minutes: plural form 2 of the rule SPluralForm names.
    TranslatableText3("text", "MinutesPlural02", "MinuteTexts[2]"),
    //: After a number of minutes: plural form 3 of the rule SPluralForm names.
    TranslatableText3("text", "MinutesPlural03", "MinuteTexts[3]"),
    //: Play time: %0 days, %1 their word, %2 hours, %3 their word, %4 minutes,
    //: %5 their word (d: a number, s: a text).
    TranslatableText3("text", "%0:d %1:s, %2:d %3:s, %4:d %5:s", "SPlayTime"),
    //: Save time: %0 the date, %1 the time, both in the user's regional formats.
    TranslatableText3("text", "%0:s %1:s", "SDateTime"),
    //: Save time the regional formats cannot write: year, month, day, hour,
    //: minute, second (.4d, .2d: at least 4 or 2 digits).
    TranslatableText3("text", "%0:.4d-%1:.2d-%2:.2d %3:.2d:%4:.2d:%5:.2d", "SDateTimeFallback"),
    //: Save time of a save without one.
    TranslatableText3("text", "<none>", "SNone"),
    //: Save time that cannot be converted to local time.
    TranslatableText3("text", "<invalid>", "SInvalid"),
}};

constexpr bool AllAscii(const std::array<TTextEntry, kTextCount>& table) {
  for (const TTextEntry& entry : table)
    for (const char* c = entry.Default; *c; ++c)
      if (static_cast<unsigned char>(*c) >= 0x80) return false;
  return true;
}
static_assert(AllAscii(kTable), "DefaultText widens the values unit by unit");

bool InTable(TTextId id) { return id >= 0 && id < kTextCount; }

std::unique_ptr<TTextSource>& CurrentSource() {
  static std::unique_ptr<TTextSource> source = std::make_unique<TDefaultTextSource>();
  return source;
}

TPluralTexts DefaultWords(TTextId first) {
  return {DefaultText(first), DefaultText(TTextId(first + 1)), DefaultText(TTextId(first + 2)),
          DefaultText(TTextId(first + 3))};
}

TPluralTexts LoadWords(TTextId first) {
  return {LoadText(first), LoadText(TTextId(first + 1)), LoadText(TTextId(first + 2)), LoadText(TTextId(first + 3))};
}

}  // namespace

TPluralTexts DayTexts = DefaultWords(tiDay0);
TPluralTexts HourTexts = DefaultWords(tiHour0);
TPluralTexts MinuteTexts = DefaultWords(tiMinute0);

std::u16string TDefaultTextSource::Text(TTextId id) const { return DefaultText(id); }

std::u16string DefaultText(TTextId id) {
  if (!InTable(id)) return {};
  const std::string_view value = kTable[std::size_t(id)].Default;
  return {value.begin(), value.end()};
}

const char* DefaultSourceText(TTextId id) { return InTable(id) ? kTable[std::size_t(id)].Default : ""; }

const char* TextName(TTextId id) { return InTable(id) ? kTable[std::size_t(id)].Name : ""; }

std::unique_ptr<TTextSource> SetTextSource(std::unique_ptr<TTextSource> source) {
  if (!source) source = std::make_unique<TDefaultTextSource>();
  return std::exchange(CurrentSource(), std::move(source));
}

std::u16string LoadText(TTextId id) { return CurrentSource()->Text(id); }

std::string TextOrigin(TTextId id) { return CurrentSource()->Origin(id); }

namespace {

std::string TextTemplateMessage(TTextId id, const std::string& origin, const TTemplateError& cause) {
  const std::string text = origin.empty() ? std::string("the built-in text ") + TextName(id)
                                          : std::string("the text ") + TextName(id) + " of the translation " + origin;
  return text + " does not fit: " + cause.what();
}

}  // namespace

TTextTemplateError::TTextTemplateError(TTextId id, const std::string& origin, const TTemplateError& cause)
    : TTemplateError(TextTemplateMessage(id, origin, cause)), Id(id), Origin(origin) {}

std::u16string FillText(TTextId id, std::initializer_list<TTemplateArg> args) {
  try {
    return FillTemplate(LoadText(id), args);
  } catch (const TTemplateError& error) {
    throw TTextTemplateError(id, TextOrigin(id), error);
  }
}

void InitializeTexts() {
  // Fetch all twelve before assigning any, so that a source that fails
  // halfway leaves the words as they were rather than a mix of languages.
  TPluralTexts days = LoadWords(tiDay0);
  TPluralTexts hours = LoadWords(tiHour0);
  TPluralTexts minutes = LoadWords(tiMinute0);
  DayTexts = std::move(days);
  HourTexts = std::move(hours);
  MinuteTexts = std::move(minutes);
}

}  // namespace text
