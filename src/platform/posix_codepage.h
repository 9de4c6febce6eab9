// The Windows ANSI code page that stands for a POSIX locale.
#pragma once

#include <string_view>

namespace platform {

// The ANSI code page Windows gives the language (and, where it matters, the
// territory or script) of a POSIX locale name such as "ru_RU.UTF-8" or
// "sr_RS@latin": 1251 for Cyrillic languages, 932 for Japanese and so on;
// 1252 for "C", "POSIX", an empty name and every language without a code
// page of its own.
unsigned AnsiCodePageForLocale(std::string_view localeName);

}  // namespace platform
