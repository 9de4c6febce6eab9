// UTF-8 output of display texts.
#pragma once

#include <string>

namespace text {

// UTF-8 of a UTF-16 text; a lone surrogate becomes U+FFFD.
std::string ToUtf8(const std::u16string& text);

// UTF-16 of a UTF-8 text; an invalid sequence becomes U+FFFD.
std::u16string FromUtf8(const std::string& text);

}  // namespace text
