/*
 * Supplies the built-in window texts as UTF-16 and fills values into their numbered places.
 */
#include "savelist/WindowTexts.h"

#include <vector>

#include "platform/utf8.h"

std::u16string TDefaultWindowTexts::Text(TWindowText id) const {
  if (id < 0 || id >= wtCount) return {};
  return platform::FromUtf8(kWindowTexts[std::size_t(id)]);
}

std::u16string FillNumbered(const std::u16string& text, std::initializer_list<std::u16string> values) {
  const std::vector<std::u16string> numbered(values);
  std::u16string filled;
  filled.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // One digit: windows show at most a handful of values in a text.
    if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
      const std::size_t number = std::size_t(text[i + 1] - u'1');
      if (number < numbered.size()) {
        // The value is appended without being scanned, so a "%1" inside it stays as text. "%12"
        // takes value 1 followed by a plain "2".
        filled += numbered[number];
        ++i;
        continue;
      }
    }
    filled += text[i];
  }
  return filled;
}
