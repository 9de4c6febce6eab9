#include <windows.h>

#include <optional>
#include <string>

#include "platform/timelocale.h"

namespace platform {

namespace {

// A locale text of the user's default locale; empty when there is none.
std::u16string LocaleText(LCTYPE type) {
  const int size = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, nullptr, 0);
  if (size <= 0) return {};
  std::wstring buffer(std::size_t(size), L'\0');
  const int written = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer.data(), size);
  if (written <= 0) return {};
  buffer.resize(std::size_t(written - 1));  // the count includes the terminator
  return std::u16string(buffer.begin(), buffer.end());
}

// A numeric locale setting of the user's default locale.
DWORD LocaleNumber(LCTYPE type, DWORD fallback) {
  DWORD value = 0;
  const int written = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type | LOCALE_RETURN_NUMBER,
                                        reinterpret_cast<LPWSTR>(&value), sizeof(value) / sizeof(WCHAR));
  return written > 0 ? value : fallback;
}

}  // namespace

bool UtcToLocalFileTime(TFileTime utc, TFileTime& local) {
  // FileTimeToLocalFileTime may shift such a stamp without complaint; the
  // calendar conversion would refuse it, so refuse it here already.
  if (utc.High >= 0x80000000u) return false;
  const FILETIME in{utc.Low, utc.High};
  FILETIME out{};
  if (!::FileTimeToLocalFileTime(&in, &out)) return false;
  local = {out.dwLowDateTime, out.dwHighDateTime};
  return true;
}

bool FileTimeToSystemTime(TFileTime stamp, TSystemTime& fields) {
  const FILETIME in{stamp.Low, stamp.High};
  SYSTEMTIME out{};
  if (!::FileTimeToSystemTime(&in, &out)) return false;
  fields = {out.wYear, out.wMonth, out.wDayOfWeek, out.wDay, out.wHour, out.wMinute, out.wSecond};
  return true;
}

TLongTimeSettings UserLongTimeSettings() {
  TLongTimeSettings settings;
  settings.LeadingZero = LocaleNumber(LOCALE_ITLZERO, 0) != 0;
  settings.Separator = LocaleText(LOCALE_STIME);
  settings.TwelveHour = LocaleNumber(LOCALE_ITIME, 1) == 0;
  settings.AmText = LocaleText(LOCALE_S1159);
  settings.PmText = LocaleText(LOCALE_S2359);
  settings.MarkBeforeTime = LocaleNumber(LOCALE_ITIMEMARKPOSN, 0) != 0;
  return settings;
}

std::optional<std::u16string> FormatShortDate(const TSystemTime& fields) {
  if (fields.Year < 1 || fields.Year > 9999) return std::nullopt;
  SYSTEMTIME date{};
  date.wYear = fields.Year;
  date.wMonth = fields.Month;
  date.wDayOfWeek = fields.DayOfWeek;
  date.wDay = fields.Day;
  // The user's short date pattern (LOCALE_SSHORTDATE) with the user's
  // calendar and digits.
  const int size = ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, nullptr, 0, nullptr);
  if (size <= 0) return std::nullopt;
  std::wstring buffer(std::size_t(size), L'\0');
  const int written =
      ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, buffer.data(), size, nullptr);
  if (written <= 0) return std::nullopt;
  buffer.resize(std::size_t(written - 1));
  return std::u16string(buffer.begin(), buffer.end());
}

}  // namespace platform
