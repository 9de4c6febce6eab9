// The texts the save list shows for one record, one a column.
#pragma once

#include <array>
#include <string>

#include "savedata/SaveOrder.h"
#include "savedata/VordaSaves.h"

namespace text {

using TSaveTexts = std::array<std::u16string, kSaveColumnCount>;

// File name, name, chapter, play time, date and time, world, in column order.
// Throws what a translated template that does not fit its arguments throws.
TSaveTexts SaveTexts(const TVordaSave& save);

}  // namespace text
