// The order of the save list's rows, column by column.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "savedata/SaveColumns.h"
#include "savedata/VordaSaves.h"

// Compares the records a and b on column (a TSaveColumn): -1 when a goes first, 0 when they
// are equal, +1 when a goes after b. Numbers and time stamps compare by
// value; the file name (as displayed), the name and the world (converted from
// its code page) compare by the user's locale, ignoring letter case. An
// unknown column finds every pair equal.
int CompareSaves(const TVordaSave& a, const TVordaSave& b, int column);

// The positions of saves in the order of CompareSaves on column, ascending
// when direction is positive and descending otherwise; rows that compare
// equal keep their order. Null entries go last, in their order. Each text is
// turned into a collation key once, so this is the way to sort many rows.
std::vector<std::size_t> SortedSaveOrder(std::span<const TVordaSave* const> saves, int column, int direction);
