#include "text/Template.h"

#include <string>

namespace text {

namespace {

// Widths and precisions come from translations; a bound keeps a mistyped
// "%0:.99999999d" from asking for gigabytes.
constexpr std::size_t kMaxFieldSize = 1024;

[[noreturn]] void Fail(const std::string& why, std::size_t at) {
  throw TTemplateError(why + " at position " + std::to_string(at));
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads a run of digits at pos; false when there is none.
bool ReadNumber(std::u16string_view pattern, std::size_t& pos, std::size_t& value, std::size_t start) {
  if (pos >= pattern.size() || !IsDigit(pattern[pos])) return false;
  value = 0;
  while (pos < pattern.size() && IsDigit(pattern[pos])) {
    value = value * 10 + std::size_t(pattern[pos] - u'0');
    if (value > kMaxFieldSize) Fail("number too large", start);
    ++pos;
  }
  return true;
}

std::u16string Digits(std::uint64_t magnitude, unsigned base) {
  std::u16string out;
  do {
    const auto digit = unsigned(magnitude % base);
    out.insert(out.begin(), char16_t(digit < 10 ? u'0' + digit : u'A' + (digit - 10)));
    magnitude /= base;
  } while (magnitude);
  return out;
}

// Cuts text to at most count UTF-16 units without splitting a surrogate pair.
std::u16string Truncated(const std::u16string& text, std::size_t count) {
  if (text.size() <= count) return text;
  if (count > 0 && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF) --count;
  return text.substr(0, count);
}

// One placeholder: "%" [index ":"] ["-"] [width] ["." precision] type.
struct TPlaceholder {
  std::size_t Index = 0;
  bool LeftAlign = false;
  bool HaveWidth = false;
  std::size_t Width = 0;
  bool HavePrecision = false;
  std::size_t Precision = 0;
  char16_t Type = 0;  // 'd', 'u', 'x' or 's'
};

// Reads the placeholder that starts at start, its "%" already passed: pos is
// just after it, and is left after the type. nextArg is the index when the
// placeholder names none.
TPlaceholder ReadPlaceholder(std::u16string_view pattern, std::size_t& pos, std::size_t start, std::size_t nextArg) {
  TPlaceholder placeholder;
  // [index ":"]: a leading number is the index when a colon follows it,
  // else it is the width.
  placeholder.Index = nextArg;
  std::size_t number = 0;
  const std::size_t numberStart = pos;
  if (ReadNumber(pattern, pos, number, start)) {
    if (pos < pattern.size() && pattern[pos] == u':') {
      placeholder.Index = number;
      ++pos;
    } else {
      pos = numberStart;
    }
  }
  if (pos < pattern.size() && pattern[pos] == u'-') {
    placeholder.LeftAlign = true;
    ++pos;
  }
  placeholder.HaveWidth = ReadNumber(pattern, pos, placeholder.Width, start);
  if (pos < pattern.size() && pattern[pos] == u'.') {
    ++pos;
    placeholder.HavePrecision = ReadNumber(pattern, pos, placeholder.Precision, start);
    if (!placeholder.HavePrecision) Fail("precision without digits", start);
  }
  if (pos >= pattern.size()) Fail("placeholder without type", start);
  placeholder.Type = char16_t(pattern[pos] | 0x20);  // ASCII lower case
  ++pos;
  const char16_t type = placeholder.Type;
  if (type != u'd' && type != u'u' && type != u'x' && type != u's') Fail("unknown placeholder type", start);
  return placeholder;
}

// The text that stands for a placeholder, padded to its width.
std::u16string Field(const TPlaceholder& placeholder, const TTemplateArg& arg, std::size_t start) {
  std::u16string field;
  if (placeholder.Type == u's') {
    const auto* textArg = std::get_if<std::u16string>(&arg);
    if (!textArg) Fail("number where text is wanted", start);
    field = placeholder.HavePrecision ? Truncated(*textArg, placeholder.Precision) : *textArg;
  } else {
    const auto* numberArg = std::get_if<std::int64_t>(&arg);
    if (!numberArg) Fail("text where a number is wanted", start);
    const std::int64_t value = *numberArg;
    bool negative = false;
    std::uint64_t magnitude = std::uint64_t(value);
    if (placeholder.Type == u'd' && value < 0) {
      negative = true;
      magnitude = 0 - magnitude;  // exact for the most negative value too
    }
    field = Digits(magnitude, placeholder.Type == u'x' ? 16 : 10);
    if (placeholder.HavePrecision && field.size() < placeholder.Precision)
      field.insert(0, placeholder.Precision - field.size(), u'0');
    if (negative) field.insert(field.begin(), u'-');
  }
  if (placeholder.HaveWidth && field.size() < placeholder.Width) {
    if (placeholder.LeftAlign)
      field.append(placeholder.Width - field.size(), u' ');
    else
      field.insert(0, placeholder.Width - field.size(), u' ');
  }
  return field;
}

}  // namespace

std::u16string FillTemplate(std::u16string_view pattern, std::span<const TTemplateArg> args) {
  std::u16string out;
  std::size_t nextArg = 0;
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    const char16_t c = pattern[pos];
    if (c != u'%') {
      out += c;
      ++pos;
      continue;
    }
    const std::size_t start = pos++;
    if (pos < pattern.size() && pattern[pos] == u'%') {
      out += u'%';
      ++pos;
      continue;
    }
    const TPlaceholder placeholder = ReadPlaceholder(pattern, pos, start, nextArg);
    if (placeholder.Index >= args.size()) Fail("placeholder past the last argument", start);
    nextArg = placeholder.Index + 1;
    out += Field(placeholder, args[placeholder.Index], start);
  }
  return out;
}

}  // namespace text
