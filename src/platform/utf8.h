// Conversion between display texts (UTF-16) and UTF-8, for native names and
// for output.
#pragma once

#include <string>

namespace platform {

// UTF-8 of a UTF-16 text; a lone surrogate becomes U+FFFD.
std::string ToUtf8(const std::u16string& text);

// UTF-16 of a UTF-8 text; an invalid sequence becomes U+FFFD.
std::u16string FromUtf8(const std::string& text);

}  // namespace platform
