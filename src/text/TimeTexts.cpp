#include "text/TimeTexts.h"

#include <optional>

#include "platform/utf8.h"
#include "text/PluralForms.h"
#include "text/Template.h"
#include "text/Texts.h"

namespace text {

namespace {

constexpr std::uint64_t kSecondsPerDay = 86'400;
constexpr std::uint64_t kSecondsPerHour = 3'600;
constexpr std::uint64_t kSecondsPerMinute = 60;

// The date-time value the texts are written from covers these years only.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

void AppendTwoDigits(std::u16string& out, unsigned value) {
  out += char16_t(u'0' + value / 10 % 10);
  out += char16_t(u'0' + value % 10);
}

// The separator as a Windows locale states it: one character stands as it
// is, a longer text is replaced by ":" and an empty one leaves nothing.
std::u16string EffectiveSeparator(const std::u16string& separator) {
  return platform::CodePointCount(separator) <= 1 ? separator : u":";
}

}  // namespace

std::u16string FormatPlayTime(std::uint64_t seconds) {
  const std::uint64_t days = seconds / kSecondsPerDay;
  const std::uint64_t rest = seconds - days * kSecondsPerDay;
  const std::uint64_t hours = rest / kSecondsPerHour;
  const std::uint64_t minutes = (rest - hours * kSecondsPerHour) / kSecondsPerMinute;
  // days is below 2^48, so it fits the signed argument; the plural rule gets
  // its low 32 bits.
  return FillText(tiPlayTime, {std::int64_t(days), GetPluralText(DayTexts, std::uint32_t(days)), std::int64_t(hours),
                               GetPluralText(HourTexts, std::uint32_t(hours)), std::int64_t(minutes),
                               GetPluralText(MinuteTexts, std::uint32_t(minutes))});
}

std::u16string LongTimeText(const platform::TSystemTime& fields, const platform::TLongTimeSettings& settings) {
  unsigned hour = fields.Hour;
  if (settings.TwelveHour) {
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  std::u16string time;
  if (settings.LeadingZero || hour >= 10)
    AppendTwoDigits(time, hour);
  else
    time += char16_t(u'0' + hour);
  const std::u16string separator = EffectiveSeparator(settings.Separator);
  time += separator;
  AppendTwoDigits(time, fields.Minute);
  time += separator;
  AppendTwoDigits(time, fields.Second);
  if (!settings.TwelveHour) return time;
  const std::u16string& mark = fields.Hour < 12 ? settings.AmText : settings.PmText;
  return settings.MarkBeforeTime ? mark + u' ' + time : time + u' ' + mark;
}

std::u16string FormatFileTime(platform::TFileTime stamp) {
  if (stamp.Low == 0 && stamp.High == 0) return SNone();
  platform::TFileTime local;
  platform::TSystemTime fields;
  if (!platform::UtcToLocalFileTime(stamp, local) || !platform::FileTimeToSystemTime(local, fields)) return SInvalid();

  if (fields.Year >= kFirstYear && fields.Year <= kLastYear) {
    if (const std::optional<std::u16string> date = platform::FormatShortDate(fields)) {
      try {
        return FillText(tiDateTime, {*date, LongTimeText(fields, platform::UserLongTimeSettings())});
      } catch (const TTemplateError&) {
        // A translated SDateTime that does not fit: the numeric form below.
      }
    }
  }
  return FillText(tiDateTimeFallback,
                  {std::int64_t{fields.Year}, std::int64_t{fields.Month}, std::int64_t{fields.Day},
                   std::int64_t{fields.Hour}, std::int64_t{fields.Minute}, std::int64_t{fields.Second}});
}

}  // namespace text
