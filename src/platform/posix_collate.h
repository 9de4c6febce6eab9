// ICU collation as CompareTexts and SortKey use it on POSIX systems; apart
// so that tests can order texts under a locale of their choice.
#pragma once

#include <string>
#include <string_view>

struct UCollator;

namespace platform {

// The ICU locale id of the collation a POSIX environment asks for: the first
// set one of LC_ALL, LC_COLLATE and LANG, without its code set and modifier
// ("de_DE.UTF-8@euro" gives "de_DE"). The C and POSIX locales, and no
// setting at all, give the root collation ("").
std::string CollationLocaleId(const char* lcAll, const char* lcCollate, const char* lang);

// A collator that ignores letter case but not accents. Unknown locale ids get
// the root collation.
class TIcuCollator {
 public:
  explicit TIcuCollator(const std::string& localeId);
  ~TIcuCollator();
  TIcuCollator(const TIcuCollator&) = delete;
  TIcuCollator& operator=(const TIcuCollator&) = delete;

  int Compare(std::u16string_view a, std::u16string_view b) const;
  std::string SortKey(std::u16string_view text) const;

 private:
  UCollator* collator_ = nullptr;
  UCollator* root_ = nullptr;  // the base of collator_ when it is stored
};

}  // namespace platform
