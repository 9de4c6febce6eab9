// The C library's locales as a POSIX environment names them: which locale a
// category takes, and the user's time locale, loaded once and kept.
#pragma once

#include <langinfo.h>
#include <locale.h>

#include <memory>
#include <string>

namespace platform {

// The name of the locale that setlocale(category, "") would pick, given the
// values of LC_ALL, the category's own variable and LANG: the first that is
// set and not empty; "C" when none is.
std::string ChosenLocaleName(const char* lcAll, const char* categoryValue, const char* lang);

// ChosenLocaleName with the environment's values now.
std::string LocaleNameFromEnvironment(const char* category);

// A C library locale with the LC_TIME data the user's environment names,
// and LC_CTYPE from the same locale so that its texts decode with the
// character set they were written in.
class TTimeLocale {
 public:
  explicit TTimeLocale(const std::string& name);
  ~TTimeLocale();
  TTimeLocale(const TTimeLocale&) = delete;
  TTimeLocale& operator=(const TTimeLocale&) = delete;

  const std::string& Name() const { return name_; }
  bool Valid() const { return handle_ != locale_t(nullptr); }
  locale_t Handle() const { return handle_; }

  std::u16string Info(nl_item item) const;
  std::u16string Decode(const std::string& bytes) const;

 private:
  std::string name_;
  locale_t handle_ = locale_t(nullptr);
};

// The user's time locale as the environment names it now. Loading a locale
// maps its files anew, several times the cost of writing one date, so the
// last one is kept while the environment keeps naming it.
std::shared_ptr<const TTimeLocale> CurrentTimeLocale();

}  // namespace platform
