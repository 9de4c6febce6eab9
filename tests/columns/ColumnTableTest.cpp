#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "columns/SaveColumns.h"

namespace {

// A row that is left out, or only half filled in, is refused while the
// program compiles, so that no column goes without its title, key or sort.
constexpr auto WithRow(std::size_t index, TSaveColumnInfo row) {
  auto columns = kSaveColumns;
  columns[index] = row;
  return columns;
}
static_assert(!IsCompleteColumnTable(WithRow(scWorld, {})));
static_assert(!IsCompleteColumnTable(WithRow(scName, kSaveColumns[scFile])), "a row out of its place");
static_assert(!IsCompleteColumnTable(WithRow(scChapter, [] {
  TSaveColumnInfo row = kSaveColumns[scChapter];
  row.Number = nullptr;  // a number column that gives no number
  return row;
}())));
static_assert(!IsCompleteColumnTable(WithRow(scName, [] {
  TSaveColumnInfo row = kSaveColumns[scName];
  row.JsonText = true;  // a text column's JSON is its text already
  return row;
}())));

TEST(ColumnTitle, TakesTheTranslationWhereThereIsOne) {
  const TTranslateText translate = [](const char* context, const char* text) -> std::optional<std::u16string> {
    if (std::string(context) != kColumnTitleContext) return std::nullopt;
    if (std::string(text) == "World") return u"Welt";
    return std::nullopt;
  };
  const TColumnTitles titles = ColumnTitles(translate);
  EXPECT_EQ(titles[scWorld], u"Welt");
  EXPECT_EQ(titles[scPlayTime], u"PlayTime");
  EXPECT_EQ(ColumnTitles()[scWorld], u"World");
}

TEST(ColumnTitle, IsEmptyForAColumnOutsideTheTable) {
  EXPECT_EQ(ColumnTitle(-1), u"");
  EXPECT_EQ(ColumnTitle(scColumnCount), u"");
}

}  // namespace
