// The string tables the program file carries (Windows only).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The primary language (a LANG_* number of Windows) of the user's interface
// language.
std::uint16_t UserInterfaceLanguage();

// String id of the program's own string tables in primaryLanguage (with the
// neutral sublanguage; 0 for the neutral language itself). Gives false when
// the program has no such string, or an empty one.
bool ResourceString(std::uint16_t primaryLanguage, unsigned id, std::u16string& text);

}  // namespace platform
