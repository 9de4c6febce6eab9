/*
 * Answers questions about columns by index from kSaveColumns, checking the range before indexing.
 */
#include "columns/SaveColumns.h"

bool IsTextColumn(int column) {
  return column >= 0 && column < scColumnCount && kSaveColumns[std::size_t(column)].Sort == csText;
}

std::u16string ColumnTitle(int column, const TTranslateText& translate) {
  if (column < 0 || column >= scColumnCount) return {};
  const char* title = kSaveColumns[std::size_t(column)].Title;
  // An empty function is not called, and nullopt falls through to the table's title; a translation
  // that is an empty string is still returned.
  if (translate)
    if (std::optional<std::u16string> translated = translate(kColumnTitleContext, title)) return std::move(*translated);
  return platform::FromUtf8(title);
}

TColumnTitles ColumnTitles(const TTranslateText& translate) {
  TColumnTitles titles;
  for (std::size_t c = 0; c < titles.size(); ++c) titles[c] = ColumnTitle(int(c), translate);
  return titles;
}
