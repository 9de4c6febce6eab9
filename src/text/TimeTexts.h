// Display texts of a play time and of a save's time stamp.
#pragma once

#include <cstdint>
#include <string>

#include "platform/native.h"
#include "platform/timelocale.h"

namespace text {

// "1 day, 2 hours, 3 minutes" with the current language's words and
// template. Remaining seconds are dropped. Throws TTextTemplateError when a
// translated SPlayTime does not fit its arguments.
std::u16string FormatPlayTime(std::uint64_t seconds);

// The time stamp in the user's short date and long time formats, local time;
// SNone for no stamp, SInvalid for one that has no local time, and the
// numeric SDateTimeFallback for a date the formats cannot write (after the
// year 9999) or when a translated SDateTime does not fit. Throws
// TTextTemplateError only when SDateTimeFallback does not fit either.
std::u16string FormatFileTime(platform::TFileTime stamp);

// The time of day of fields in the long time format that settings describe:
// the hour (12, 1, ..., 11 on a 12-hour clock), minutes and seconds of two
// digits each behind the separator, and the AM or PM mark one blank before
// or after.
std::u16string LongTimeText(const platform::TSystemTime& fields, const platform::TLongTimeSettings& settings);

}  // namespace text
