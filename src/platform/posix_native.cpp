#include "platform/native.h"
#include "text/Utf8.h"

namespace platform {

// Linux file names are bytes; UTF-8 is the convention, not a rule.
std::u16string DisplayName(const NativeString& name) { return text::FromUtf8(name); }

NativeString NativeFromDisplay(const std::u16string& text) { return text::ToUtf8(text); }

NativeString WithTrailingDelimiter(const NativeString& dir) {
  if (!dir.empty() && dir.back() == kPathDelimiter) return dir;
  return dir + kPathDelimiter;
}

}  // namespace platform
