/*
 * Builds a record's row by calling each column's Text function in table order.
 */
#include "columns/SaveTexts.h"

TSaveTexts SaveTexts(const TVordaSave& save) {
  TSaveTexts texts;
  for (std::size_t c = 0; c < texts.size(); ++c) texts[c] = kSaveColumns[c].Text(save);
  return texts;
}
