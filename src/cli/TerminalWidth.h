// How many terminal columns a text takes, the same on every platform.
#pragma once

#include <cstddef>
#include <string>

namespace cli {

// The code point that starts at text[i], i moved past it: a surrogate pair
// gives its code point, a lone surrogate itself. i must be below the size.
char32_t NextCodePoint(const std::u16string& text, std::size_t& i);

// Columns a code point takes in a terminal: East Asian wide and fullwidth
// letters two, combining marks none, everything else one (a lone surrogate
// too).
std::size_t CharacterWidth(char32_t c);

// Columns text takes in a terminal: the sum of its code points' widths.
std::size_t TerminalWidth(const std::u16string& text);

}  // namespace cli
