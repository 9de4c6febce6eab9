// Ordering of display texts as the user's locale orders them.
#pragma once

#include <string>

namespace platform {

// Compares a with b by the user's locale, ignoring letter case: -1 when a
// goes first, 0 when they are equal, +1 when a goes after b.
int CompareTexts(const std::u16string& a, const std::u16string& b);

// A key for text whose byte order (as std::string compares) is the order
// CompareTexts gives. Sorting many texts by keys made once each is much
// faster than comparing the texts again and again.
std::string SortKey(const std::u16string& text);

// Starts making what CompareTexts and SortKey need of the user's locale, on
// a thread of its own, so that it is ready (or nearly) by the time they are
// first called, and the work before that goes on beside it. Needless but
// harmless when they never are, or were already; safe from any thread.
void PrepareTextOrder();

}  // namespace platform
