// Local time, calendar fields and the user's date and time settings from the
// C library's locale.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/posix_locale.h"
#include "platform/posix_timeformat.h"
#include "platform/timelocale.h"

namespace platform {

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kFirstInvalidStamp = std::uint64_t{1} << 63;
constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// Days from 1601-01-01, where file times start, to 1970-01-01.
constexpr std::int64_t kDaysFrom1601To1970 = 134'774;

// Whether the C library may be left to read the time zone tz (the value of
// TZ, null when unset) names. The library reads the file tz names (after a
// leading ':', below TZDIR or the system's zone folder unless absolute) and,
// when there is none, takes tz as a rule such as "CET-1CEST,M3.5.0,M10.5.0/3".
// Opening a FIFO there waits for a writer for ever, and a device or a folder
// is no zone either: false when tz names anything but a regular file this
// process may read, and the time then counts as UTC. True for a tz that
// names nothing (a rule) and for an unset or empty one.
bool TimeZoneMayBeRead(const char* tz) {
  if (!tz) return true;  // the system's own zone
  if (*tz == ':') ++tz;
  if (!*tz) return true;  // UTC, or the system's zone for ":" alone
  std::string path = tz;
  if (path.front() != '/') {
    const char* zones = std::getenv("TZDIR");
    path = std::string(zones && *zones ? zones : "/usr/share/zoneinfo") + "/" + path;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR;  // a rule
  return S_ISREG(info.st_mode) && faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
}

// The offset from UTC in effect at now, in ticks; false when the C library
// cannot tell it.
bool FindOffset(time_t now, std::int64_t& offset) {
  offset = 0;
  if (!TimeZoneMayBeRead(std::getenv("TZ"))) return true;
  // tzset first: localtime_r need not look at TZ again by itself.
  tzset();
  struct tm fields {};
  if (!localtime_r(&now, &fields)) return false;
  offset = std::int64_t(fields.tm_gmtoff) * kTicksPerSecond;
  return true;
}

// An environment variable's value, none when it is unset.
std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// The offset from UTC in effect now, in ticks.
//
// Finding it has the zone looked at again (its file checked, then read anew
// by tzset), which costs more than writing the time itself, while a listing
// writes thousands of times a second and the offset changes only at a
// daylight-saving switch or when the zone does. So it is found at most once
// a second, and at once whenever TZ or TZDIR changes; a change of the zone
// file itself shows within the second.
bool OffsetNow(std::int64_t& offset) {
  static std::mutex mutex;
  static bool found = false;
  static time_t foundAt = 0;
  static std::optional<std::string> foundTz, foundTzDir;
  static std::int64_t foundOffset = 0;
  const time_t now = time(nullptr);
  std::optional<std::string> tz = Variable("TZ"), tzDir = Variable("TZDIR");
  const std::lock_guard<std::mutex> lock(mutex);
  if (!found || now != foundAt || tz != foundTz || tzDir != foundTzDir) {
    found = FindOffset(now, foundOffset);
    if (!found) return false;
    foundAt = now;
    foundTz = std::move(tz);
    foundTzDir = std::move(tzDir);
  }
  offset = foundOffset;
  return true;
}

}  // namespace

bool UtcToLocalFileTime(TFileTime utc, TFileTime& local) {
  if (utc.Value() >= kFirstInvalidStamp) return false;
  // The offset in effect now, for every stamp, as Windows' conversion does.
  std::int64_t offset = 0;
  if (!OffsetNow(offset)) return false;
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
  // The proleptic Gregorian calendar of std::chrono reaches the year 32767,
  // beyond the 30828 of the last stamp below 2^63.
  const std::chrono::sys_days date{std::chrono::days{days - kDaysFrom1601To1970}};
  const std::chrono::year_month_day civil{date};
  fields.Year = std::uint16_t(int(civil.year()));
  fields.Month = std::uint16_t(unsigned(civil.month()));
  fields.Day = std::uint16_t(unsigned(civil.day()));
  fields.DayOfWeek = std::uint16_t(std::chrono::weekday{date}.c_encoding());
  const std::int64_t seconds = ticksOfDay / kTicksPerSecond;
  fields.Hour = std::uint16_t(seconds / 3600);
  fields.Minute = std::uint16_t(seconds / 60 % 60);
  fields.Second = std::uint16_t(seconds % 60);
  return true;
}

TLongTimeSettings UserLongTimeSettings() {
  const auto locale = CurrentTimeLocale();
  if (!locale->Valid()) return {};
  // A locale's formats never change, and reading them takes several times
  // what writing a time takes: they are read once for the locale in use.
  static std::mutex mutex;
  static std::shared_ptr<const TTimeLocale> readFrom;
  static TLongTimeSettings settings;
  const std::lock_guard<std::mutex> lock(mutex);
  if (readFrom != locale) {
    settings = LongTimeSettingsFromFormats(locale->Info(T_FMT), locale->Info(T_FMT_AMPM), locale->Info(AM_STR),
                                           locale->Info(PM_STR));
    readFrom = locale;
  }
  return settings;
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
  // Defined for a day past the month's end too: that many days after its
  // first.
  const std::chrono::year year{fields.Year};
  const std::chrono::sys_days day{year / std::chrono::month{fields.Month} / std::chrono::day{fields.Day}};
  date.tm_yday = int((day - std::chrono::sys_days{year / std::chrono::January / 1}).count());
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
