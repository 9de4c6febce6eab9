/*
 * Picks the time locale from the environment, loads it and decodes its texts by its own character
 * set. CurrentTimeLocale reads the name on each call and loads anew only when it changed; callers
 * share ownership, so a replaced locale lives until its last user drops it.
 */
#include "platform/posix_locale.h"

#include <cstdlib>
#include <mutex>

#include "platform/codepage.h"
#include "platform/posix_codepage.h"

namespace platform {

std::string ChosenLocaleName(const char* lcAll, const char* categoryValue, const char* lang) {
  // An empty variable counts as unset, as setlocale() treats it.
  for (const char* value : {lcAll, categoryValue, lang})
    if (value && *value) return value;
  return "C";
}

std::string LocaleNameFromEnvironment(const char* category) {
  return ChosenLocaleName(std::getenv("LC_ALL"), std::getenv(category), std::getenv("LANG"));
}

TTimeLocale::TTimeLocale(const std::string& name) : name_(name) {
  handle_ = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, name.c_str(), locale_t(nullptr));
  // A locale that is not installed leaves the program in "C", as it leaves
  // setlocale.
  if (!handle_) handle_ = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C", locale_t(nullptr));
}

TTimeLocale::~TTimeLocale() {
  // Null when even "C" failed to load; freelocale must not be given that.
  if (handle_) freelocale(handle_);
}

// Needs Valid(): nl_langinfo_l has no defined result for a null handle.
std::u16string TTimeLocale::Info(nl_item item) const { return Decode(nl_langinfo_l(item, handle_)); }

std::u16string TTimeLocale::Decode(const std::string& bytes) const {
  const char* charset = nl_langinfo_l(CODESET, handle_);
  return DecodeCharset(bytes, charset && *charset ? charset : "US-ASCII");
}

std::shared_ptr<const TTimeLocale> CurrentTimeLocale() {
  static std::mutex mutex;
  static std::shared_ptr<const TTimeLocale> cached;
  const std::string name = LocaleNameFromEnvironment("LC_TIME");
  const std::lock_guard<std::mutex> lock(mutex);
  // Name() stays the requested name even after the fallback to "C", so a locale that is not
  // installed is not tried again on each call.
  if (!cached || cached->Name() != name) cached = std::make_shared<const TTimeLocale>(name);
  return cached;
}

}  // namespace platform
