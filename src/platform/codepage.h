// Conversion of 8-bit texts to display text: the world names saves hold, in
// the ANSI code page, and the texts of the C library's locale.
#pragma once

#include <string>

namespace platform {

// The ANSI code page Windows uses for the user's locale (1252, 1251, 932...).
// On Windows the system's own; elsewhere the one Windows gives the language
// of the POSIX locale's LC_CTYPE.
unsigned UserAnsiCodePage();

// The ICU converter name of a Windows code page ("windows-1251", "UTF-8" for
// 65001); 1252's for a code page that has no converter here.
std::string CodePageConverterName(unsigned codePage);

// Converts text from the named character set (an ICU converter name or alias,
// such as "windows-1251" or "UTF-8"). Bytes the character set does not map
// show as U+FFFD; an unknown character set gives one U+FFFD per byte.
std::u16string DecodeCharset(const std::string& text, const std::string& charset);

// Converts text from the ANSI code page Windows uses for the user's locale.
// Bytes the code page does not map show as U+FFFD.
std::u16string AnsiToDisplay(const std::string& text);

}  // namespace platform
