#include <windows.h>

#include <string>

#include "platform/collate.h"
#include "platform/win32_wide.h"

namespace platform {

int CompareTexts(const std::u16string& a, const std::u16string& b) {
  switch (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, WideChars(a), -1, WideChars(b), -1)) {
    case CSTR_LESS_THAN: return -1;
    case CSTR_GREATER_THAN: return 1;
    default: return 0;  // equal, or the call failed
  }
}

std::string SortKey(const std::u16string& text) {
  // LCMapStringW's sort keys order by byte as CompareStringW orders the texts
  // with the same flags. Sizes are in bytes and count the closing zero.
  const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
  const int needed = LCMapStringW(LOCALE_USER_DEFAULT, flags, WideChars(text), -1, nullptr, 0);
  if (needed <= 0) return {};
  std::string key(std::size_t(needed), '\0');
  const int written =
      LCMapStringW(LOCALE_USER_DEFAULT, flags, WideChars(text), -1, reinterpret_cast<LPWSTR>(key.data()), needed);
  key.resize(written > 0 ? std::size_t(written - 1) : 0);
  return key;
}

// CompareStringEx and LCMapStringEx need nothing made beforehand.
void PrepareTextOrder() {}

}  // namespace platform
