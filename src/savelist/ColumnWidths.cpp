/*
 * Sizes each column from its longest texts by character count: only those are measured, and the
 * widest is held between a floor and the cap.
 */
#include "savelist/ColumnWidths.h"

#include <algorithm>
#include <vector>

TColumnWidths FitColumnWidths(const TSaveList& list, const TMeasureCell& measure, const TColumnWidths& titles,
                              const TColumnWidths& minimum, int cap, int available) {
  TColumnWidths widths{};
  std::vector<const std::u16string*> texts;
  for (int column = 0; column < scColumnCount; ++column) {
    const std::size_t c = std::size_t(column);
    texts.clear();
    for (std::int32_t row = 0; row < list.Count(); ++row) texts.push_back(&list.Text(row, column));
    const auto longer = [](const std::u16string* a, const std::u16string* b) { return a->size() > b->size(); };
    if (texts.size() > kMeasuredTexts) {
      // A partition is enough here: the order among the longest texts does not matter.
      std::nth_element(texts.begin(), texts.begin() + std::ptrdiff_t(kMeasuredTexts), texts.end(), longer);
      texts.resize(kMeasuredTexts);
    }
    int widest = 0;
    for (const std::u16string* text : texts) widest = std::max(widest, measure ? measure(column, *text) : 0);
    const int floor = std::max(minimum[c], titles[c]);
    // With floor 80 and cap 300, a widest text of 500 gives 300 and one of 50 gives 80.
    widths[c] = std::max(floor, std::min(widest, std::max(cap, floor)));
  }
  int others = 0;
  for (int column = 0; column + 1 < scColumnCount; ++column) others += widths[std::size_t(column)];
  int& last = widths[std::size_t(scColumnCount - 1)];
  // If the others already exceed available, the last column keeps its fitted width.
  last = std::max(last, available - others);
  return widths;
}
