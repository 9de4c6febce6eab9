// The command-line lister's output: a table or JSON of a folder's records.
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "savedata/SaveColumns.h"
#include "savedata/VordaSaves.h"

namespace cli {

// The column whose title (one of kSaveColumnTitles) is title, ignoring letter
// case; -1 for none.
int ColumnOfTitle(std::string_view title);

// One object per record, in the order given; null entries are skipped.
nlohmann::ordered_json RecordsToJson(std::span<const TVordaSave* const> saves);

// The most terminal columns a table cell takes; a longer text is cut.
inline constexpr std::size_t kMaxCellWidth = 48;

// An aligned text table with a header line, one line per record in the order
// given; null entries are skipped. The texts are made safe for a terminal:
// control characters show as visible stand-ins, so that a row is always one
// line, and a cell wider than kMaxCellWidth is cut with "…". The JSON keeps
// every text whole and exact.
std::string RecordsToTable(std::span<const TVordaSave* const> saves);

}  // namespace cli
