// How strftime's time formats become Windows-style long time settings.
#include "platform/posix_timeformat.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/utf8.h"

namespace platform {

namespace {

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

}  // namespace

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
      (hourToMinute->empty() || CodePointCount(*hourToMinute) == 1))
    settings.Separator = *hourToMinute;
  return settings;  // any other text between them: the default ":"
}

}  // namespace platform
