// The long time written from the locale's settings, whatever platform they
// come from.
#include <gtest/gtest.h>

#include <vector>

#include "platform/utf8.h"
#include "text/TimeTexts.h"

namespace {

using platform::TLongTimeSettings;
using platform::TSystemTime;

TSystemTime At(std::uint16_t hour, std::uint16_t minute, std::uint16_t second) {
  TSystemTime fields;
  fields.Year = 2026;
  fields.Month = 3;
  fields.Day = 14;
  fields.Hour = hour;
  fields.Minute = minute;
  fields.Second = second;
  return fields;
}

TLongTimeSettings Settings(bool leadingZero, std::u16string separator, bool twelveHour = false,
                           bool markBefore = false) {
  TLongTimeSettings settings;
  settings.LeadingZero = leadingZero;
  settings.Separator = std::move(separator);
  settings.TwelveHour = twelveHour;
  settings.AmText = u"vorm.";
  settings.PmText = u"nachm.";
  settings.MarkBeforeTime = markBefore;
  return settings;
}

struct TLongTimeCase {
  TSystemTime Fields;
  TLongTimeSettings Settings;
  std::u16string Expected;
};

TEST(LongTime, FromSettings) {
  const std::vector<TLongTimeCase> cases = {
      {At(15, 9, 26), Settings(true, u":"), u"15:09:26"},
      {At(3, 9, 26), Settings(true, u":"), u"03:09:26"},
      {At(3, 9, 26), Settings(false, u":"), u"3:09:26"},
      {At(0, 0, 0), Settings(false, u":"), u"0:00:00"},
      {At(23, 59, 59), Settings(false, u"."), u"23.59.59"},
      // A separator longer than one character is replaced; an empty one
      // leaves the digits together.
      {At(15, 9, 26), Settings(true, u"h "), u"15:09:26"},
      {At(15, 9, 26), Settings(true, u""), u"150926"},
      {At(15, 9, 26), Settings(true, u"\U0001F552"), u"15\U0001F55209\U0001F55226"},
      // 12-hour clock: 12, 1, ..., 11, the mark after or before the time.
      {At(0, 5, 7), Settings(false, u":", true), u"12:05:07 vorm."},
      {At(1, 5, 7), Settings(false, u":", true), u"1:05:07 vorm."},
      {At(11, 59, 59), Settings(true, u":", true), u"11:59:59 vorm."},
      {At(12, 0, 0), Settings(false, u":", true), u"12:00:00 nachm."},
      {At(15, 9, 26), Settings(true, u":", true), u"03:09:26 nachm."},
      {At(15, 9, 26), Settings(false, u":", true, true), u"nachm. 3:09:26"},
      // The mark position matters only on a 12-hour clock.
      {At(15, 9, 26), Settings(true, u":", false, true), u"15:09:26"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text::LongTimeText(c.Fields, c.Settings), c.Expected) << platform::ToUtf8(c.Expected);
}

}  // namespace
