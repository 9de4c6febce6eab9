#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/utf8.h"
#include "text/Template.h"

namespace {

using text::FillTemplate;
using text::TTemplateArg;

struct TFillCase {
  std::u16string Pattern;
  std::vector<TTemplateArg> Args;
  std::u16string Expected;
};

TEST(Template, FillsPlaceholders) {
  const std::vector<TFillCase> cases = {
      {u"%0:d %1:s, %2:d %3:s, %4:d %5:s",
       {std::int64_t{1}, u"day", std::int64_t{2}, u"hours", std::int64_t{3}, u"minutes"},
       u"1 day, 2 hours, 3 minutes"},
      {u"%0:.4d-%1:.2d-%2:.2d %3:.2d:%4:.2d:%5:.2d",
       {std::int64_t{26}, std::int64_t{3}, std::int64_t{14}, std::int64_t{0}, std::int64_t{9}, std::int64_t{59}},
       u"0026-03-14 00:09:59"},
      // Precision is a minimum: more digits stay.
      {u"%0:.4d", {std::int64_t{30828}}, u"30828"},
      // The sign goes before the zeros.
      {u"%0:.3d|%1:d", {std::int64_t{-7}, std::numeric_limits<std::int64_t>::min()}, u"-007|-9223372036854775808"},
      // A translation may reorder, repeat or leave out arguments.
      {u"%1:s %0:s %1:s", {u"a", u"b", u"c"}, u"b a b"},
      // Without an index: the argument after the previous placeholder's.
      {u"%s %s %0:s %s", {u"a", u"b"}, u"a b a b"},
      {u"%%0:d is %0:d%%", {std::int64_t{5}}, u"%0:d is 5%"},
      // Width pads with blanks, on the right after "-".
      {u"[%0:5d][%0:-5d][%1:4s][%1:-4s]", {std::int64_t{42}, u"ab"}, u"[   42][42   ][  ab][ab  ]"},
      {u"[%5.3d]", {std::int64_t{7}}, u"[  007]"},
      // Precision cuts a text.
      {u"%0:.2s", {u"abc"}, u"ab"},
      {u"%0:u %0:x %0:X %1:S %0:D", {std::int64_t{255}, u"t"}, u"255 FF FF t 255"},
      {u"", {}, u""},
      {u"no placeholders, 100 %% sure", {}, u"no placeholders, 100 % sure"},
      {u"день: %0:d", {std::int64_t{21}}, u"день: 21"},
  };
  for (const auto& c : cases) EXPECT_EQ(FillTemplate(c.Pattern, c.Args), c.Expected) << platform::ToUtf8(c.Pattern);
}

struct TMisfitCase {
  std::u16string Pattern;
  std::vector<TTemplateArg> Args;
};

TEST(Template, MisfitsThrow) {
  const std::vector<TMisfitCase> cases = {
      {u"%6:d", {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}, std::int64_t{4}, std::int64_t{5}, std::int64_t{6}}},
      {u"%0:s", {std::int64_t{1}}},  // a number where text is wanted
      {u"%0:d", {u"day"}},           // text where a number is wanted
      {u"%0:.2d", {u"03"}},
      {u"%s %s", {u"only one"}},  // the implicit index runs past the end
      {u"%d", {}},
      {u"100%", {}},  // a lone percent sign at the end
      {u"%0:", {std::int64_t{1}}},
      {u"%0:q", {std::int64_t{1}}},  // no such type
      {u"%0:f", {std::int64_t{1}}},
      {u"%0:.d", {std::int64_t{1}}},  // precision without digits
      {u"%*d", {std::int64_t{1}, std::int64_t{2}}},
      {u"%0:.99999d", {std::int64_t{1}}},  // a field no display needs
      {u"%99999999999999999999:d", {std::int64_t{1}}},
      {u"%-:d", {std::int64_t{1}}},
  };
  for (const auto& c : cases)
    EXPECT_THROW(FillTemplate(c.Pattern, c.Args), text::TTemplateError) << platform::ToUtf8(c.Pattern);
}

TEST(Template, LargestFieldsStillFit) {
  const std::u16string filled = FillTemplate(u"%0:1024.1024d", {std::int64_t{1}});
  EXPECT_EQ(filled.size(), 1024u);
  EXPECT_EQ(filled.back(), u'1');
}

}  // namespace
