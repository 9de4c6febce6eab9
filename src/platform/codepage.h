// Conversion of 8-bit texts to display text: the world names saves hold, in
// the ANSI code page, and the texts of the C library's locale.
#pragma once

#include <string>

namespace platform {

// The ANSI code page Windows uses for the user's locale (1252, 1251, 932...).
// On Windows the system's own; elsewhere the one Windows gives the language
// of the POSIX locale's LC_CTYPE.
unsigned UserAnsiCodePage();

// Converts text from the ANSI code page Windows uses for the user's locale.
// Bytes the code page does not map show as U+FFFD.
std::u16string AnsiToDisplay(const std::string& text);

}  // namespace platform
