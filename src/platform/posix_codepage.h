// The Windows ANSI code page that stands for a POSIX locale.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The ANSI code page Windows gives the language (and, where it matters, the
// territory or script) of a POSIX locale name such as "ru_RU.UTF-8" or
// "sr_RS@latin": 1251 for Cyrillic languages, 932 for Japanese and so on;
// 1252 for "C", "POSIX", an empty name and every language without a code
// page of its own.
unsigned AnsiCodePageForLocale(std::string_view localeName);

// The ICU converter name of a Windows code page ("windows-1251", "UTF-8" for
// 65001); 1252's for a code page that has no converter here.
std::string CodePageConverterName(unsigned codePage);

// Converts text from the named character set (an ICU converter name or alias,
// such as "windows-1251" or "UTF-8"). Bytes the character set does not map
// show as U+FFFD; an unknown character set gives one U+FFFD per byte.
std::u16string DecodeCharset(const std::string& text, const std::string& charset);

}  // namespace platform
