// Placeholder until the text table lands: plain numbers.
#include "text/TimeTexts.h"

#include "text/Utf8.h"

namespace text {

std::u16string FormatPlayTime(std::uint64_t seconds) { return FromUtf8(std::to_string(seconds)); }

std::u16string FormatFileTime(platform::TFileTime stamp) {
  return stamp.Value() == 0 ? u"<none>" : FromUtf8(std::to_string(stamp.Value()));
}

}  // namespace text
