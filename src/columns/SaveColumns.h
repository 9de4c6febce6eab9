// The columns of the save list, one row of kSaveColumns each. Everything the
// program knows of a column stands in its row: the sort, the texts, the
// windows' widths and titles, and the lister's JSON, --sort names and help
// all read it, so a new column is a new row (and its field in the record).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/codepage.h"
#include "platform/native.h"
#include "platform/utf8.h"
#include "savedata/VordaSave.h"
#include "text/TimeTexts.h"

// The columns in display order.
enum TSaveColumn : int { scFile, scName, scChapter, scPlayTime, scDateTime, scWorld, scColumnCount };

// Gives text. Qt's lupdate takes calls of it for QT_TRANSLATE_NOOP, so that a
// text the core defines still reaches the translations of context.
constexpr const char* TranslatableText(const char* context, const char* text) { return (void)context, text; }

// The translation context of the column titles: they belong to the window's
// texts.
inline constexpr char kColumnTitleContext[] = "TfrmMain";

// How a column sorts: by its text in the user's collation, ignoring letter
// case, or by a number.
enum TColumnSort : int { csText, csNumber };

struct TSaveColumnInfo {
  TSaveColumn Column;  // its own place in kSaveColumns
  // Untranslated, in kColumnTitleContext. The lister's --sort takes it as
  // the column's name, in any letter case.
  const char* Title;
  int Width;            // the window's width at 96 DPI with its own font
  const char* JsonKey;  // the key of the lister's JSON
  TColumnSort Sort;
  // The text the list shows. A text column's JSON value is this text.
  std::u16string (*Text)(const TVordaSave& save);
  // Number columns only: the value they sort by and JSON gives. All numeric
  // fields are unsigned and fit in 64 bits.
  std::uint64_t (*Number)(const TVordaSave& save) = nullptr;
  // Text columns only: whether two records store the same text, told by
  // their stored bytes without making the texts. Then they show the same.
  bool (*SameText)(const TVordaSave& a, const TVordaSave& b) = nullptr;
  // Number columns: whether the JSON gives the text too, as "<key>_text".
  bool JsonText = false;
};

// Each file that includes this has its own copy (a constexpr variable, not
// an inline one): a compiler may only compare the address of a function of
// the file's own with null while compiling, and GCC's null-pointer sanitizer
// otherwise refuses the check below.
constexpr std::array<TSaveColumnInfo, scColumnCount> kSaveColumns = {{
    {.Column = scFile,
     .Title = TranslatableText("TfrmMain", "File"),
     .Width = 128,
     .JsonKey = "file",
     .Sort = csText,
     .Text = [](const TVordaSave& s) { return platform::DisplayName(s.FileName); },
     .SameText = [](const TVordaSave& a, const TVordaSave& b) { return a.FileName == b.FileName; }},
    {.Column = scName,
     .Title = TranslatableText("TfrmMain", "Name"),
     .Width = 200,
     .JsonKey = "name",
     .Sort = csText,
     .Text = [](const TVordaSave& s) { return s.Name; },
     .SameText = [](const TVordaSave& a, const TVordaSave& b) { return a.Name == b.Name; }},
    {.Column = scChapter,
     .Title = TranslatableText("TfrmMain", "Chapter"),
     .Width = 50,
     .JsonKey = "chapter",
     .Sort = csNumber,
     .Text = [](const TVordaSave& s) { return platform::FromUtf8(std::to_string(s.Chapter)); },
     .Number = [](const TVordaSave& s) -> std::uint64_t { return s.Chapter; }},
    {.Column = scPlayTime,
     .Title = TranslatableText("TfrmMain", "PlayTime"),
     .Width = 150,
     .JsonKey = "play_time",
     .Sort = csNumber,
     .Text = [](const TVordaSave& s) { return text::FormatPlayTime(s.PlayTime); },
     .Number = [](const TVordaSave& s) -> std::uint64_t { return s.PlayTime; },
     .JsonText = true},
    // The time stamp counts as one number, its high half above its low half.
    {.Column = scDateTime,
     .Title = TranslatableText("TfrmMain", "DateTime"),
     .Width = 128,
     .JsonKey = "date_time",
     .Sort = csNumber,
     .Text = [](const TVordaSave& s) { return text::FormatFileTime(s.DateTime); },
     .Number = [](const TVordaSave& s) -> std::uint64_t { return s.DateTime.Value(); },
     .JsonText = true},
    // Stored in the ANSI code page; shown and compared converted from it.
    {.Column = scWorld,
     .Title = TranslatableText("TfrmMain", "World"),
     .Width = 64,
     .JsonKey = "world",
     .Sort = csText,
     .Text = [](const TVordaSave& s) { return platform::AnsiToDisplay(s.World); },
     .SameText = [](const TVordaSave& a, const TVordaSave& b) { return a.World == b.World; }},
}};

// Whether every row of columns is set: each at its own place, with a title,
// a key, a text, a positive width, and a number exactly where
// it sorts by number (a stored text exactly where it sorts by text). A row
// left out of kSaveColumns is set to zeros, which this refuses.
constexpr bool IsCompleteColumnTable(const std::array<TSaveColumnInfo, scColumnCount>& columns) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const TSaveColumnInfo& c = columns[i];
    if (std::size_t(c.Column) != i || !c.Title || !*c.Title || !c.JsonKey || !*c.JsonKey || !c.Text || c.Width <= 0)
      return false;
    const bool number = c.Sort == csNumber;
    if (number != (c.Number != nullptr) || number == (c.SameText != nullptr) || (!number && c.JsonText)) return false;
    if (c.Sort != csText && c.Sort != csNumber) return false;
  }
  return true;
}
static_assert(IsCompleteColumnTable(kSaveColumns), "every column needs its whole row, in the order of TSaveColumn");

// Whether column is one of the table's and sorts by its text.
bool IsTextColumn(int column);

// A translation of texts such as the column titles: the translation of text
// (UTF-8) in context, or nothing where it has none.
using TTranslateText = std::function<std::optional<std::u16string>(const char* context, const char* text)>;

// The title of column (a TSaveColumn) as the windows' headers and the
// lister's table show it: its translation by translate, where translate is
// given and has one, else as the table has it. "" for an unknown column.
std::u16string ColumnTitle(int column, const TTranslateText& translate = nullptr);

using TColumnTitles = std::array<std::u16string, scColumnCount>;

// Every column's ColumnTitle, in the order of TSaveColumn.
TColumnTitles ColumnTitles(const TTranslateText& translate = nullptr);
