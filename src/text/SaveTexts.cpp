/*
 * Converts one save record's fields into UTF-16 display texts for the list.
 */
#include "text/SaveTexts.h"

#include "platform/codepage.h"
#include "platform/native.h"
#include "platform/utf8.h"
#include "text/TimeTexts.h"

namespace text {

// Values land by position; with one too few this still compiles and leaves the last column empty.
TSaveTexts SaveTexts(const TVordaSave& save) {
  return {platform::DisplayName(save.FileName),
          save.Name,
          platform::FromUtf8(std::to_string(save.Chapter)),
          FormatPlayTime(save.PlayTime),
          FormatFileTime(save.DateTime),
          platform::AnsiToDisplay(save.World)};
}

}  // namespace text
