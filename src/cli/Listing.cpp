#include "cli/Listing.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <zlib.h>

#include <array>
#include <vector>

#include "platform/codepage.h"
#include "text/TimeTexts.h"
#include "text/Utf8.h"

namespace cli {

namespace {

constexpr std::size_t kColumns = 6;

std::u16string Digits(std::uint64_t value) {
  std::u16string out;
  do {
    out.insert(out.begin(), char16_t(u'0' + value % 10));
    value /= 10;
  } while (value);
  return out;
}

// The texts the window's columns show, in its column order.
std::array<std::u16string, kColumns> RowTexts(const TVordaSave& save) {
  return {platform::DisplayName(save.FileName), save.Name,           Digits(save.Chapter),
          text::FormatPlayTime(save.PlayTime),   text::FormatFileTime(save.DateTime), platform::AnsiToDisplay(save.World)};
}

// Terminal columns a text takes: East Asian wide letters take two, combining
// marks none.
std::size_t DisplayWidth(const std::u16string& s) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < s.size();) {
    UChar32 c;
    U16_NEXT(s.data(), i, s.size(), c);
    const auto kind = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    if (u_getCombiningClass(c) > 0 || u_charType(c) == U_NON_SPACING_MARK) continue;
    width += (kind == U_EA_WIDE || kind == U_EA_FULLWIDTH) ? 2 : 1;
  }
  return width;
}

}  // namespace

nlohmann::json RecordsToJson(const TVordaSaves& saves) {
  auto list = nlohmann::json::array();
  for (std::int32_t i = 0; i < saves.Count(); ++i) {
    const TVordaSave& save = saves.Items(i);
    nlohmann::json screenshot = nullptr;
    if (save.Screenshot) {
      const platform::TBitmap& bitmap = *save.Screenshot;
      // The stored height is the opposite of the bitmap's DIB height.
      const std::int64_t storedHeight = bitmap.TopDown() ? bitmap.Height() : -std::int64_t(bitmap.Height());
      screenshot = {{"width", bitmap.Width()},
                    {"height", storedHeight},
                    {"pixels_crc32", crc32_z(0, bitmap.Pixels(), bitmap.Size())}};
    }
    list.push_back({{"file", text::ToUtf8(platform::DisplayName(save.FileName))},
                    {"name", text::ToUtf8(save.Name)},
                    {"chapter", save.Chapter},
                    {"play_time", save.PlayTime},
                    {"play_time_text", text::ToUtf8(text::FormatPlayTime(save.PlayTime))},
                    {"date_time", save.DateTime.Value()},
                    {"date_time_text", text::ToUtf8(text::FormatFileTime(save.DateTime))},
                    {"world", text::ToUtf8(platform::AnsiToDisplay(save.World))},
                    {"screenshot", screenshot}});
  }
  return list;
}

std::string RecordsToTable(const TVordaSaves& saves) {
  std::vector<std::array<std::u16string, kColumns>> rows;
  rows.push_back({u"File", u"Name", u"Chapter", u"PlayTime", u"DateTime", u"World"});
  for (std::int32_t i = 0; i < saves.Count(); ++i) {
    const TVordaSave& save = saves.Items(i);
    rows.push_back(RowTexts(save));
  }
  std::array<std::size_t, kColumns> widths{};
  for (const auto& row : rows)
    for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], DisplayWidth(row[c]));

  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < kColumns; ++c) {
      line += text::ToUtf8(row[c]);
      if (c + 1 < kColumns) line.append(widths[c] - DisplayWidth(row[c]) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + '\n';
  }
  return out;
}

}  // namespace cli
