// Conversion of the 8-bit texts saves hold (world names) to display text.
#pragma once

#include <string>

namespace platform {

// Converts text from the ANSI code page Windows uses for the user's locale.
// Bytes the code page does not map show as U+FFFD.
std::u16string AnsiToDisplay(const std::string& text);

}  // namespace platform
