// The core's UTF-16 text (std::u16string) as the wide strings Windows' calls
// take. On Windows wchar_t and char16_t are both UTF-16 code units, so the
// text passes over unchanged, unpaired surrogates and all.
#pragma once

#include <string>

namespace platform {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 code units");

// A copy of text, for what takes or holds a std::wstring.
inline std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

// text itself, zero-terminated, for a call that only reads it while text
// lives.
inline const wchar_t* WideChars(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

}  // namespace platform
