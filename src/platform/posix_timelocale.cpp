#include "platform/posix_timelocale.h"

#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/timelocale.h"

namespace platform {

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kFirstInvalidStamp = std::uint64_t{1} << 63;
constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// Days from 1601-01-01, where file times start, to 1970-01-01.
constexpr std::int64_t kDaysFrom1601To1970 = 134'774;

// Year, month and day of a count of days since 1970-01-01, proleptic
// Gregorian (the civil-from-days algorithm of H. Hinnant). Plain 64-bit
// arithmetic, so file times far beyond time_t's range work too.
void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
  days += 719'468;
  const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
  const auto dayOfEra = unsigned(days - era * 146'097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  year = std::int64_t(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DayOfYear(int year, int month, int day) {
  static constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return kDaysBeforeMonth[month - 1] + day - 1 + (month > 2 && IsLeapYear(year) ? 1 : 0);
}

// A C library locale with the LC_TIME data the user's environment names,
// and LC_CTYPE from the same locale so that its texts decode with the
// character set they were written in.
class TTimeLocale {
 public:
  explicit TTimeLocale(const std::string& name) : name_(name) {
    handle_ = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, name.c_str(), locale_t(nullptr));
    // A locale that is not installed leaves the program in "C", as it
    // leaves setlocale.
    if (!handle_) handle_ = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C", locale_t(nullptr));
  }
  ~TTimeLocale() {
    if (handle_) freelocale(handle_);
  }
  TTimeLocale(const TTimeLocale&) = delete;
  TTimeLocale& operator=(const TTimeLocale&) = delete;

  const std::string& Name() const { return name_; }
  bool Valid() const { return handle_ != locale_t(nullptr); }
  locale_t Handle() const { return handle_; }

  std::u16string Info(nl_item item) const { return Decode(nl_langinfo_l(item, handle_)); }

  std::u16string Decode(const std::string& bytes) const {
    const char* charset = nl_langinfo_l(CODESET, handle_);
    return DecodeCharset(bytes, charset && *charset ? charset : "US-ASCII");
  }

 private:
  std::string name_;
  locale_t handle_ = locale_t(nullptr);
};

// The user's time locale as the environment names it now. Loading a locale
// maps its files anew, several times the cost of writing one date, so the
// last one is kept while the environment keeps naming it.
std::shared_ptr<const TTimeLocale> CurrentTimeLocale() {
  static std::mutex mutex;
  static std::shared_ptr<const TTimeLocale> cached;
  const std::string name = LocaleNameFromEnvironment("LC_TIME");
  const std::lock_guard<std::mutex> lock(mutex);
  if (!cached || cached->Name() != name) cached = std::make_shared<const TTimeLocale>(name);
  return cached;
}

// Pieces of a strftime format: literal text, or one conversion with its
// flags ("%-I" gives flags "-" and conversion 'I').
struct TFormatPiece {
  bool IsConversion = false;
  std::u16string Text;   // literal text
  std::u16string Flags;  // conversion flags
  char16_t Conversion = 0;
};

std::vector<TFormatPiece> SplitFormat(std::u16string_view format) {
  std::vector<TFormatPiece> pieces;
  auto literal = [&pieces](char16_t c) {
    if (pieces.empty() || pieces.back().IsConversion) pieces.push_back({});
    pieces.back().Text += c;
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%' || i + 1 >= format.size()) {
      literal(format[i]);
      continue;
    }
    std::size_t j = i + 1;
    TFormatPiece piece;
    piece.IsConversion = true;
    while (j < format.size() && std::u16string_view(u"_-0^#").find(format[j]) != std::u16string_view::npos)
      piece.Flags += format[j++];
    while (j < format.size() && format[j] >= u'0' && format[j] <= u'9') ++j;    // width
    while (j < format.size() && (format[j] == u'E' || format[j] == u'O')) ++j;  // modifiers
    if (j >= format.size()) {
      for (; i < format.size(); ++i) literal(format[i]);
      break;
    }
    if (format[j] == u'%') {
      literal(u'%');
    } else {
      piece.Conversion = format[j];
      pieces.push_back(std::move(piece));
    }
    i = j;
  }
  return pieces;
}

bool UsesConversion(const std::vector<TFormatPiece>& pieces, std::u16string_view conversions) {
  for (const auto& piece : pieces)
    if (piece.IsConversion && conversions.find(piece.Conversion) != std::u16string_view::npos) return true;
  return false;
}

// The format with %r, %T and %R written out, one level deep: the 12-hour
// format never names itself in a working locale.
std::vector<TFormatPiece> Expanded(const std::vector<TFormatPiece>& pieces, std::u16string_view amPmFormat) {
  std::vector<TFormatPiece> out;
  for (const auto& piece : pieces) {
    std::u16string_view replacement;
    if (piece.IsConversion && piece.Conversion == u'r') replacement = amPmFormat;
    if (piece.IsConversion && piece.Conversion == u'T') replacement = u"%H:%M:%S";
    if (piece.IsConversion && piece.Conversion == u'R') replacement = u"%H:%M";
    if (replacement.empty()) {
      out.push_back(piece);
      continue;
    }
    for (auto& inner : SplitFormat(replacement)) out.push_back(std::move(inner));
  }
  return out;
}

std::size_t CodePoints(std::u16string_view text) {
  std::size_t count = 0;
  for (char16_t c : text)
    if (c < 0xDC00 || c > 0xDFFF) ++count;
  return count;
}

}  // namespace

std::string LocaleNameFromEnvironment(const char* category) {
  for (const char* variable : {"LC_ALL", category, "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "C";
}

TLongTimeSettings LongTimeSettingsFromFormats(std::u16string_view timeFormat, std::u16string_view amPmFormat,
                                              std::u16string amText, std::u16string pmText) {
  TLongTimeSettings settings;
  settings.AmText = std::move(amText);
  settings.PmText = std::move(pmText);
  // glibc's strftime writes %r as "%I:%M:%S %p" when a locale leaves its
  // 12-hour format empty.
  if (amPmFormat.empty()) amPmFormat = u"%I:%M:%S %p";

  const std::vector<TFormatPiece> stated = SplitFormat(timeFormat);
  settings.TwelveHour = UsesConversion(stated, u"Irl");
  const std::vector<TFormatPiece> pieces = Expanded(stated, amPmFormat);

  auto find = [&pieces](std::size_t from, std::u16string_view conversions) {
    for (std::size_t i = from; i < pieces.size(); ++i)
      if (pieces[i].IsConversion && conversions.find(pieces[i].Conversion) != std::u16string_view::npos) return i;
    return pieces.size();
  };
  const std::size_t hour = find(0, u"HkIl");
  if (hour == pieces.size()) return settings;

  const TFormatPiece& hourPiece = pieces[hour];
  settings.LeadingZero = hourPiece.Conversion == u'H' || hourPiece.Conversion == u'I';
  for (char16_t flag : hourPiece.Flags) {
    if (flag == u'-' || flag == u'_') settings.LeadingZero = false;
    if (flag == u'0') settings.LeadingZero = true;
  }
  settings.MarkBeforeTime = find(0, u"pP") < hour;

  // The literal text between two conversions; nothing when another
  // conversion stands between them.
  auto between = [&pieces](std::size_t from, std::size_t to) -> std::optional<std::u16string> {
    std::u16string text;
    for (std::size_t i = from + 1; i < to; ++i) {
      if (pieces[i].IsConversion) return std::nullopt;
      text += pieces[i].Text;
    }
    return text;
  };
  const std::size_t minute = find(hour + 1, u"M");
  if (minute == pieces.size()) return settings;  // ":"
  const std::optional<std::u16string> hourToMinute = between(hour, minute);
  std::optional<std::u16string> minuteToSecond = hourToMinute;
  if (const std::size_t second = find(minute + 1, u"S"); second != pieces.size())
    minuteToSecond = between(minute, second);

  if (hourToMinute && minuteToSecond && *hourToMinute == *minuteToSecond &&
      (hourToMinute->empty() || CodePoints(*hourToMinute) == 1))
    settings.Separator = *hourToMinute;
  return settings;  // any other text between them: the default ":"
}

bool UtcToLocalFileTime(TFileTime utc, TFileTime& local) {
  if (utc.Value() >= kFirstInvalidStamp) return false;
  // The offset in effect now, for every stamp, as Windows' conversion does.
  // tzset first: localtime_r need not look at TZ again by itself.
  tzset();
  const time_t now = time(nullptr);
  struct tm fields {};
  if (!localtime_r(&now, &fields)) return false;
  const std::int64_t offset = std::int64_t(fields.tm_gmtoff) * kTicksPerSecond;
  const auto stamp = std::int64_t(utc.Value());
  std::int64_t shifted = 0;
  if (__builtin_add_overflow(stamp, offset, &shifted) || shifted < 0) return false;
  const auto value = std::uint64_t(shifted);
  local = {std::uint32_t(value & 0xFFFFFFFFu), std::uint32_t(value >> 32)};
  return true;
}

bool FileTimeToSystemTime(TFileTime stamp, TSystemTime& fields) {
  if (stamp.Value() >= kFirstInvalidStamp) return false;
  const auto ticks = std::int64_t(stamp.Value());
  const std::int64_t days = ticks / kTicksPerDay;
  const std::int64_t ticksOfDay = ticks % kTicksPerDay;
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  CivilFromDays(days - kDaysFrom1601To1970, year, month, day);
  fields.Year = std::uint16_t(year);  // at most 30828 below 2^63
  fields.Month = std::uint16_t(month);
  fields.Day = std::uint16_t(day);
  fields.DayOfWeek = std::uint16_t((days + 1) % 7);  // 1601-01-01 was a Monday
  const std::int64_t seconds = ticksOfDay / kTicksPerSecond;
  fields.Hour = std::uint16_t(seconds / 3600);
  fields.Minute = std::uint16_t(seconds / 60 % 60);
  fields.Second = std::uint16_t(seconds % 60);
  fields.Milliseconds = std::uint16_t(ticksOfDay % kTicksPerSecond / 10'000);
  return true;
}

TLongTimeSettings UserLongTimeSettings() {
  const auto locale = CurrentTimeLocale();
  if (!locale->Valid()) return {};
  return LongTimeSettingsFromFormats(locale->Info(T_FMT), locale->Info(T_FMT_AMPM), locale->Info(AM_STR),
                                     locale->Info(PM_STR));
}

std::optional<std::u16string> FormatShortDate(const TSystemTime& fields) {
  if (fields.Year < 1 || fields.Year > 9999 || fields.Month < 1 || fields.Month > 12 || fields.Day < 1 ||
      fields.Day > 31)
    return std::nullopt;
  const auto locale = CurrentTimeLocale();
  if (!locale->Valid()) return std::nullopt;
  struct tm date {};
  date.tm_year = fields.Year - 1900;
  date.tm_mon = fields.Month - 1;
  date.tm_mday = fields.Day;
  date.tm_hour = fields.Hour;
  date.tm_min = fields.Minute;
  date.tm_sec = fields.Second;
  date.tm_wday = fields.DayOfWeek % 7;
  date.tm_yday = DayOfYear(fields.Year, fields.Month, fields.Day);
  date.tm_isdst = 0;

  // strftime gives 0 both for an empty result and for a buffer too small; a
  // blank after the format tells the two apart and is cut off again.
  const std::string format = std::string(nl_langinfo_l(D_FMT, locale->Handle())) + ' ';
  // Bound on the buffer for a locale whose date format runs wild.
  constexpr std::size_t kMaxDateBytes = 4096;
  for (std::size_t size = 128; size <= kMaxDateBytes; size *= 2) {
    std::string buffer(size, '\0');
    const std::size_t length = strftime_l(buffer.data(), buffer.size(), format.c_str(), &date, locale->Handle());
    if (length == 0) continue;
    buffer.resize(length - 1);
    return locale->Decode(buffer);
  }
  return std::nullopt;
}

}  // namespace platform
