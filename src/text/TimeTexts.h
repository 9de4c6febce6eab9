// Display texts of a play time and of a save's time stamp.
#pragma once

#include <cstdint>
#include <string>

#include "platform/native.h"

namespace text {

// "1 day, 2 hours, 3 minutes" with the current language's words.
std::u16string FormatPlayTime(std::uint64_t seconds);

// The time stamp in the user's short date and long time formats, local time.
std::u16string FormatFileTime(platform::TFileTime stamp);

}  // namespace text
