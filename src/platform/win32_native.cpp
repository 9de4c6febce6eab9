#include "platform/native.h"

namespace platform {

std::u16string DisplayName(const TNativeString& name) {
  // NTFS names are UTF-16 but may hold lone surrogates; those show as U+FFFD.
  std::u16string text;
  text.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    char16_t c = char16_t(name[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
      text += c;
      text += char16_t(name[++i]);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      text += u'\uFFFD';
    } else {
      text += c;
    }
  }
  return text;
}

TNativeString NativeFromDisplay(const std::u16string& text) { return TNativeString(text.begin(), text.end()); }

TNativeString WithTrailingDelimiter(const TNativeString& dir) {
  if (!dir.empty() && (dir.back() == L'\\' || dir.back() == L'/')) return dir;
  return dir + kPathDelimiter;
}

}  // namespace platform
