// Terminal columns of a text, for the lister's table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/TerminalWidth.h"
#include "platform/utf8.h"

namespace {

struct TWidthCase {
  std::u16string Text;
  std::size_t Columns;
};

TEST(TerminalWidth, WideLettersTakeTwoColumnsAndCombiningMarksNone) {
  const std::vector<TWidthCase> cases = {
      {u"", 0},
      {u"Harbour", 7},
      {u"\u00E9t\u00E9", 3},
      // e and a combining acute accent; a Hebrew point.
      {u"e\u0301t\u0065\u0301", 3},
      {u"\u05E9\u05C1", 1},
      // Japanese, Korean, Chinese, fullwidth Latin.
      {u"\u65E5\u672C\u8A9E", 6},
      {u"\uD55C\uAD6D", 4},
      {u"\u4E2D\u6587 abc", 8},
      {u"\uFF21\uFF22", 4},
      // Letters outside the Basic Multilingual Plane: a wide ideograph and an
      // emoji, a narrow Gothic letter.
      {u"\U00020000", 2},
      {u"\U0001F600", 2},
      {u"\U00010330", 1},
      // Lone surrogates show as one column each.
      {std::u16string{char16_t(0xD800), u'a'}, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(cli::TerminalWidth(c.Text), c.Columns) << platform::ToUtf8(c.Text);
}

}  // namespace
