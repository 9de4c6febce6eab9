#include "text/Texts.h"

#include <utility>

namespace text {

namespace {

struct TTextEntry {
  const char* Name;
  const char16_t* Default;
};

// Indexed by TTextId.
constexpr std::array<TTextEntry, kTextCount> kTable{{
    {"SPluralForm", u"pfEnglish"},
    {"DayTexts[0]", u"day"},
    {"DayTexts[1]", u"days"},
    {"DayTexts[2]", u"DaysPlural02"},
    {"DayTexts[3]", u"DaysPlural03"},
    {"HourTexts[0]", u"hour"},
    {"HourTexts[1]", u"hours"},
    {"HourTexts[2]", u"HoursPlural02"},
    {"HourTexts[3]", u"HoursPlural03"},
    {"MinuteTexts[0]", u"minute"},
    {"MinuteTexts[1]", u"minutes"},
    {"MinuteTexts[2]", u"MinutesPlural02"},
    {"MinuteTexts[3]", u"MinutesPlural03"},
    {"SPlayTime", u"%0:d %1:s, %2:d %3:s, %4:d %5:s"},
    {"SDateTime", u"%0:s %1:s"},
    {"SDateTimeFallback", u"%0:.4d-%1:.2d-%2:.2d %3:.2d:%4:.2d:%5:.2d"},
    {"SNone", u"<none>"},
    {"SInvalid", u"<invalid>"},
}};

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

std::u16string DefaultText(TTextId id) { return InTable(id) ? kTable[std::size_t(id)].Default : u""; }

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
