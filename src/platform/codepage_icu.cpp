/*
 * Converts 8-bit text to UTF-16 through an ICU converter opened for each call and closed by its
 * smart pointer on every return.
 */
#include <unicode/ucnv.h>

#include <memory>

#include "platform/codepage.h"

namespace platform {

std::u16string AnsiToDisplay(const std::string& text) {
  if (text.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("windows-1252", &status), &ucnv_close);
  // Failure still yields visible text: one U+FFFD for each input byte.
  if (U_FAILURE(status)) return std::u16string(text.size(), u'\uFFFD');
  // Single-byte code pages give one unit a byte; double-byte ones fewer.
  std::u16string out(text.size() * 2 + 1, u'\0');
  const int32_t length = ucnv_toUChars(converter.get(), out.data(), int32_t(out.size()), text.data(),
                                       int32_t(text.size()), &status);
  if (U_FAILURE(status)) return std::u16string(text.size(), u'\uFFFD');
  // Drops the unused tail: 3 bytes get a buffer of 7 units, and 3 units written leave a length of
  // 3.
  out.resize(std::size_t(length));
  return out;
}

}  // namespace platform
