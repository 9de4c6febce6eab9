// Local time, calendar fields and the user's date and time settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/native.h"

namespace platform {

// The calendar fields of a file time, as Windows' SYSTEMTIME holds them.
struct TSystemTime {
  std::uint16_t Year = 0;
  std::uint16_t Month = 0;      // 1 to 12
  std::uint16_t DayOfWeek = 0;  // 0 Sunday to 6 Saturday
  std::uint16_t Day = 0;        // 1 to 31
  std::uint16_t Hour = 0;
  std::uint16_t Minute = 0;
  std::uint16_t Second = 0;  // what the texts show goes no finer
};

// The user's settings for the long time: what Windows keeps as LOCALE_ITLZERO,
// LOCALE_STIME, LOCALE_ITIME, LOCALE_S1159, LOCALE_S2359 and
// LOCALE_ITIMEMARKPOSN.
struct TLongTimeSettings {
  bool LeadingZero = true;          // the hour has two digits
  std::u16string Separator = u":";  // as the locale states it, any length
  bool TwelveHour = false;
  std::u16string AmText = u"AM";
  std::u16string PmText = u"PM";
  bool MarkBeforeTime = false;  // "PM 3:09:26" rather than "3:09:26 PM"
};

// The local file time of a UTC one, with the offset from UTC in effect now
// (daylight saving included) whatever the date of the stamp. Fails for
// stamps at or above 2^63 and when the result leaves that range.
bool UtcToLocalFileTime(TFileTime utc, TFileTime& local);

// The calendar fields of a file time. Fails for stamps at or above 2^63.
bool FileTimeToSystemTime(TFileTime stamp, TSystemTime& fields);

// The user's current long time settings. Read anew on every call, so a
// change of the regional settings shows from the next call on.
TLongTimeSettings UserLongTimeSettings();

// The date of fields (year, month, day) in the user's current short date
// format; nothing when the platform cannot write that date.
std::optional<std::u16string> FormatShortDate(const TSystemTime& fields);

}  // namespace platform
