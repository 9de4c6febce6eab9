// The texts the save list shows for one record, one a column.
#pragma once

#include <array>
#include <string>

#include "columns/SaveColumns.h"
#include "savedata/VordaSave.h"

using TSaveTexts = std::array<std::u16string, scColumnCount>;

// The texts of the record in the order of TSaveColumn.
// Throws what a translated template that does not fit its arguments throws.
TSaveTexts SaveTexts(const TVordaSave& save);
