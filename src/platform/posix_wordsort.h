// The rules the collation appends to every locale's own: Windows' word sort.
#pragma once

namespace platform {

// Windows' word sort, which CompareString uses: the hyphen and the
// apostrophe count only where the texts are otherwise alike, so "co-op"
// sorts right after "coop" and "it's" after "its". ICU tailoring rules,
// appended to the locale's own.
inline constexpr char16_t kWordSortRules[] = u"&[last primary ignorable]<<'-'<<\\'";

}  // namespace platform
