// How wide the list's columns are after a load.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "columns/SaveColumns.h"
#include "savelist/SaveList.h"

using TColumnWidths = std::array<int, scColumnCount>;

// The pixels a text takes in a column's cell, padding included.
using TMeasureCell = std::function<int(int column, const std::u16string& text)>;

// How many of a column's longest texts (by their length in characters) are
// measured: in a proportional font the widest text is among the longest, and
// measuring every text of 100,000 rows would hold up the end of a load.
inline constexpr std::size_t kMeasuredTexts = 64;

// Every column as wide as its widest text or its title (titles: the widths
// the titles take with a sort arrow and padding), never narrower than
// minimum (the layout's widths at the window's scale) and, unless its title
// or minimum is wider, never wider than cap, so that one long name cannot
// push the other columns out of view. The last column then takes whatever
// of available (the list's inner width) the others leave.
TColumnWidths FitColumnWidths(const TSaveList& list, const TMeasureCell& measure, const TColumnWidths& titles,
                              const TColumnWidths& minimum, int cap, int available);
