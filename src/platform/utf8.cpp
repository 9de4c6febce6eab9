/*
 * Converts between UTF-16 and UTF-8 one code point at a time: ToUtf8 joins surrogate pairs and
 * passes the result to AppendUtf8, while FromUtf8 decodes a byte sequence and passes its code
 * point to AppendUtf16. Neither direction reports failure; malformed input shows up as U+FFFD in
 * the result. The two append helpers check nothing and rely on their callers for code points up to
 * U+10FFFF that are not surrogates.
 */
#include "platform/utf8.h"

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(char32_t c, std::u16string& out) {
  if (c < 0x10000) {
    out += char16_t(c);
  } else {
    // U+1F600 leaves 0xF600 here: its upper bits 0x3D give 0xD83D, its lower ten bits 0x200 give
    // 0xDE00.
    c -= 0x10000;
    out += char16_t(0xD800 | (c >> 10));
    out += char16_t(0xDC00 | (c & 0x3FF));
  }
}

}  // namespace

std::string ToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Only a complete pair takes the second unit, through ++i; after an unpaired high surrogate
    // the next unit is read on its own.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[++i]) - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(c, out);
  }
  return out;
}

std::u16string FromUtf8(const std::string& text) {
  // Well-formed sequences as Unicode defines them; anything else becomes one
  // U+FFFD for each maximal part of a sequence that could still have been
  // well-formed (a lone byte when not even its first byte could).
  std::u16string out;
  out.reserve(text.size());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += char16_t(lead);
      ++i;
      continue;
    }
    int trailCount = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the first trail byte
    char32_t c = 0;
    // 0x80 to 0xC1 and 0xF5 upwards start no well-formed sequence and fall to the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
      trailCount = 1;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trailCount = 2;
      c = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;   // no overlong forms
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trailCount = 3;
      c = lead & 0x07;
      if (lead == 0xF0) low = 0x90;   // no overlong forms
      if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      out += char16_t(kReplacement);
      ++i;
      continue;
    }
    std::size_t next = i + 1;
    bool complete = true;
    for (int t = 0; t < trailCount; ++t, ++next) {
      if (next >= size) {
        complete = false;
        break;
      }
      const unsigned char trail = static_cast<unsigned char>(text[next]);
      if (trail < low || trail > high) {
        complete = false;
        break;
      }
      c = (c << 6) | (trail & 0x3F);
      // The narrowed range holds for the first trail byte only.
      low = 0x80;
      high = 0xBF;
    }
    AppendUtf16(complete ? c : kReplacement, out);
    // The byte that broke a sequence is not consumed but read again as a lead: E2 82 41 gives
    // U+FFFD, then "A".
    i = next;
  }
  return out;
}

}  // namespace platform
