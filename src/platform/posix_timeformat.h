// How the POSIX locale's time formats map onto the Windows-style long time
// settings. Apart from the locale loading so that odd formats can be checked
// without generating locales for them.
#pragma once

#include <string>
#include <string_view>

#include "platform/timelocale.h"

namespace platform {

// Long time settings from nl_langinfo's T_FMT, T_FMT_AMPM, AM_STR and PM_STR:
// - 12-hour clock when timeFormat uses %I, %l or %r; %r stands for
//   amPmFormat, %T for %H:%M:%S and %R for %H:%M;
// - a leading zero on the hour unless the hour is %k or %l or carries the
//   '-' or '_' flag (the '0' flag always asks for one);
// - the separator is the text between hour and minutes when that is a single
//   character and the same text stands between minutes and seconds; nothing
//   when both are empty; ":" otherwise;
// - the AM/PM mark goes before the time when %p comes before the hour.
TLongTimeSettings LongTimeSettingsFromFormats(std::u16string_view timeFormat, std::u16string_view amPmFormat,
                                              std::u16string amText, std::u16string pmText);

}  // namespace platform
