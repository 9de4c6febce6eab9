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

    // [index ":"]: a leading number is the index when a colon follows it,
    // else it is the width.
    std::size_t index = nextArg;
    std::size_t number = 0;
    bool haveWidth = false;
    std::size_t width = 0;
    const std::size_t numberStart = pos;
    if (ReadNumber(pattern, pos, number, start)) {
      if (pos < pattern.size() && pattern[pos] == u':') {
        index = number;
        ++pos;
      } else {
        pos = numberStart;
      }
    }
    bool leftAlign = false;
    if (pos < pattern.size() && pattern[pos] == u'-') {
      leftAlign = true;
      ++pos;
    }
    haveWidth = ReadNumber(pattern, pos, width, start);
    bool havePrecision = false;
    std::size_t precision = 0;
    if (pos < pattern.size() && pattern[pos] == u'.') {
      ++pos;
      havePrecision = ReadNumber(pattern, pos, precision, start);
      if (!havePrecision) Fail("precision without digits", start);
    }
    if (pos >= pattern.size()) Fail("placeholder without type", start);
    const char16_t type = char16_t(pattern[pos] | 0x20);  // ASCII lower case
    ++pos;
    if (type != u'd' && type != u'u' && type != u'x' && type != u's') Fail("unknown placeholder type", start);
    if (index >= args.size()) Fail("placeholder past the last argument", start);
    const TTemplateArg& arg = args[index];
    nextArg = index + 1;

    std::u16string field;
    if (type == u's') {
      const auto* textArg = std::get_if<std::u16string>(&arg);
      if (!textArg) Fail("number where text is wanted", start);
      field = havePrecision ? Truncated(*textArg, precision) : *textArg;
    } else {
      const auto* numberArg = std::get_if<std::int64_t>(&arg);
      if (!numberArg) Fail("text where a number is wanted", start);
      const std::int64_t value = *numberArg;
      bool negative = false;
      std::uint64_t magnitude = std::uint64_t(value);
      if (type == u'd' && value < 0) {
        negative = true;
        magnitude = 0 - magnitude;  // exact for the most negative value too
      }
      field = Digits(magnitude, type == u'x' ? 16 : 10);
      if (havePrecision && field.size() < precision) field.insert(0, precision - field.size(), u'0');
      if (negative) field.insert(field.begin(), u'-');
    }
    if (haveWidth && field.size() < width) {
      if (leftAlign)
        field.append(width - field.size(), u' ');
      else
        field.insert(0, width - field.size(), u' ');
    }
    out += field;
  }
  return out;
}

}  // namespace text
