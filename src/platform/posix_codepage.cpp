#include "platform/posix_codepage.h"

#include <array>
#include <string>

#include "platform/codepage.h"
#include "platform/posix_locale.h"

namespace platform {

namespace {

struct TLanguageCodePage {
  std::string_view Language;
  unsigned CodePage;
};

// The ANSI code pages of Windows' locales, by ISO 639 language code.
// Western European languages, and those whose Windows locales are
// Unicode-only, are left out and get 1252.
constexpr std::array<TLanguageCodePage, 41> kLanguages{{
    // Central European
    {"cs", 1250},
    {"sk", 1250},
    {"pl", 1250},
    {"hu", 1250},
    {"sl", 1250},
    {"hr", 1250},
    {"bs", 1250},
    {"ro", 1250},
    {"sq", 1250},
    {"tk", 1250},
    // Cyrillic
    {"ru", 1251},
    {"uk", 1251},
    {"be", 1251},
    {"bg", 1251},
    {"mk", 1251},
    {"sr", 1251},
    {"kk", 1251},
    {"ky", 1251},
    {"tt", 1251},
    {"ba", 1251},
    {"mn", 1251},
    {"tg", 1251},
    {"sah", 1251},
    // Greek, Turkish, Hebrew, Arabic script, Baltic, Vietnamese, Thai
    {"el", 1253},
    {"tr", 1254},
    {"az", 1254},
    {"uz", 1254},
    {"he", 1255},
    {"iw", 1255},
    {"ar", 1256},
    {"fa", 1256},
    {"ur", 1256},
    {"ug", 1256},
    {"et", 1257},
    {"lv", 1257},
    {"lt", 1257},
    {"vi", 1258},
    {"th", 874},
    // East Asian
    {"ja", 932},
    {"ko", 949},
    {"zh", 936},
}};

}  // namespace

unsigned AnsiCodePageForLocale(std::string_view localeName) {
  // language[_territory][.codeset][@modifier]
  std::string_view modifier;
  if (const auto at = localeName.find('@'); at != std::string_view::npos) {
    modifier = localeName.substr(at + 1);
    localeName = localeName.substr(0, at);
  }
  if (const auto dot = localeName.find('.'); dot != std::string_view::npos) localeName = localeName.substr(0, dot);
  std::string_view territory;
  std::string_view language = localeName;
  if (const auto underscore = localeName.find('_'); underscore != std::string_view::npos) {
    language = localeName.substr(0, underscore);
    territory = localeName.substr(underscore + 1);
  }

  // Scripts that differ from the language's usual one.
  if (modifier == "latin" && (language == "sr" || language == "uz")) return language == "sr" ? 1250 : 1254;
  if (modifier == "cyrillic" && (language == "uz" || language == "az" || language == "bs")) return 1251;
  // Chinese: traditional characters in Taiwan, Hong Kong and Macao.
  if (language == "zh" && (territory == "TW" || territory == "HK" || territory == "MO")) return 950;

  for (const auto& entry : kLanguages)
    if (entry.Language == language) return entry.CodePage;
  return 1252;
}

unsigned UserAnsiCodePage() { return AnsiCodePageForLocale(LocaleNameFromEnvironment("LC_CTYPE")); }

}  // namespace platform
