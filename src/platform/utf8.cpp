#include "platform/utf8.h"

#include <unicode/ustring.h>

namespace platform {

std::string ToUtf8(const std::u16string& text) {
  if (text.empty()) return {};
  std::string bytes(text.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(bytes.data(), int32_t(bytes.size()), &length, text.data(), int32_t(text.size()), 0xFFFD, nullptr,
                     &status);
  if (U_FAILURE(status)) return "\xEF\xBF\xBD";
  bytes.resize(std::size_t(length));
  return bytes;
}

std::u16string FromUtf8(const std::string& text) {
  if (text.empty()) return {};
  std::u16string units(text.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(units.data(), int32_t(units.size()), &length, text.data(), int32_t(text.size()), 0xFFFD, nullptr,
                       &status);
  if (U_FAILURE(status)) return u"\uFFFD";
  units.resize(std::size_t(length));
  return units;
}

}  // namespace platform
