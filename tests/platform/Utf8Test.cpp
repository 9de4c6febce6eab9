// UTF-8 to UTF-16 and back, with U+FFFD for what is not valid Unicode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8.h"

namespace {

struct TFromUtf8Case {
  std::string Bytes;
  std::u16string Text;
};

TEST(Utf8, FromUtf8ReplacesEachMaximalInvalidPartOnce) {
  const std::vector<TFromUtf8Case> cases = {
      {"", u""},
      {"Welt", u"Welt"},
      {"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E4\u20AC\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      // A lone trail byte, and lead bytes no sequence may start with.
      {"a\x80z", u"a\uFFFDz"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},
      {"\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      // Overlong forms, surrogates and code points above U+10FFFF: their
      // second byte is already out of range.
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      // A sequence cut short, in the middle and at the end: one U+FFFD for
      // the part that could still have been well-formed.
      {"\xE2\x82z", u"\uFFFDz"},
      {"\xF0\x9F\x98", u"\uFFFD"},
      {"\xE2\x82\xE2\x82\xAC", u"\uFFFD\u20AC"},
      {"\xFF", u"\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::FromUtf8(c.Bytes), c.Text) << ::testing::PrintToString(c.Bytes);
}

TEST(Utf8, ToUtf8WritesLoneSurrogatesAsReplacement) {
  EXPECT_EQ(platform::ToUtf8(u""), "");
  EXPECT_EQ(platform::ToUtf8(u"a\u00E4\u20AC\U0001F600"), "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(platform::ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(platform::ToUtf8(std::u16string{char16_t(0xDC00), char16_t(0xD800)}), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(platform::ToUtf8(std::u16string{char16_t(0xDBFF), char16_t(0xDFFF)}), "\xF4\x8F\xBF\xBF");
}

TEST(Utf8, EveryCodePointSurvivesTheRoundTrip) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::u16string text;
    if (c < 0x10000) {
      text += char16_t(c);
    } else {
      text += char16_t(0xD800 + ((c - 0x10000) >> 10));
      text += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    const std::string bytes = platform::ToUtf8(text);
    ASSERT_EQ(bytes.size(), c < 0x80 ? 1u : c < 0x800 ? 2u : c < 0x10000 ? 3u : 4u) << std::hex << unsigned(c);
    ASSERT_EQ(platform::FromUtf8(bytes), text) << std::hex << unsigned(c);
  }
}

}  // namespace
