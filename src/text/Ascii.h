// Letter case of ASCII alone, the same in every locale: for the names the
// program itself matches (options, identifiers), never for a user's texts.
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

// c in lower case when it is an ASCII capital, else as it is.
template <typename TChar>
constexpr TChar AsciiLower(TChar c) {
  return c >= TChar('A') && c <= TChar('Z') ? TChar(c - TChar('A') + TChar('a')) : c;
}

// Whether a and b are the same but for the case of ASCII letters.
template <typename TChar>
constexpr bool SameIgnoringAsciiCase(std::basic_string_view<TChar> a, std::basic_string_view<TChar> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

}  // namespace text
