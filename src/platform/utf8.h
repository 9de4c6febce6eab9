// Conversion between display texts (UTF-16) and UTF-8, for native names and
// for output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 of a UTF-16 text; a lone surrogate becomes U+FFFD.
std::string ToUtf8(const std::u16string& text);

// UTF-16 of a UTF-8 text; an invalid sequence becomes U+FFFD.
std::u16string FromUtf8(const std::string& text);

// The code points of a UTF-16 text: a surrogate pair counts once, a lone
// surrogate as one.
inline std::size_t CodePointCount(std::u16string_view text) {
  std::size_t count = 0;
  for (char16_t c : text)
    if (c < 0xDC00 || c > 0xDFFF) ++count;
  return count;
}

}  // namespace platform
