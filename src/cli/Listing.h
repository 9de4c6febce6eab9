// The command-line lister's output: a table or JSON of a folder's records.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "savedata/SaveOrder.h"
#include "savedata/VordaSaves.h"

namespace cli {

// The titles of the window's columns, in its order (the column numbers of
// CompareSaves).
inline constexpr std::array<std::string_view, kSaveColumnCount> kColumnTitles = {"File",     "Name",     "Chapter",
                                                                                 "PlayTime", "DateTime", "World"};

// The column whose title is title, ignoring letter case; -1 for none.
int ColumnOfTitle(std::string_view title);

// One object per record, in the order given; null entries are skipped.
nlohmann::ordered_json RecordsToJson(std::span<const TVordaSave* const> saves);

// An aligned text table with a header line, one line per record in the order
// given; null entries are skipped.
std::string RecordsToTable(std::span<const TVordaSave* const> saves);

}  // namespace cli
