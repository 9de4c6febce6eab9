#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/codepage.h"

namespace platform {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// One character of codePage, length bytes at bytes, as UTF-16 units; a
// character the code page does not map becomes U+FFFD.
void AppendCharacter(unsigned codePage, const char* bytes, int length, std::u16string& out) {
  wchar_t units[4];
  const int count = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, length, units, 4);
  if (count <= 0) {
    out += kReplacement;
    return;
  }
  out.append(reinterpret_cast<const char16_t*>(units), std::size_t(count));
}

}  // namespace

unsigned UserAnsiCodePage() { return ::GetACP(); }

std::u16string AnsiToDisplay(const std::string& text) {
  if (text.empty()) return {};
  const unsigned codePage = UserAnsiCodePage();
  std::u16string out;
  out.reserve(text.size());
  if (codePage == CP_UTF8) {
    // Without MB_ERR_INVALID_CHARS every invalid sequence becomes U+FFFD.
    // World names hold at most 65535 bytes, well inside an int.
    const int length = int(text.size());
    const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    if (count <= 0) return std::u16string(text.size(), kReplacement);
    out.resize(std::size_t(count));
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, reinterpret_cast<wchar_t*>(out.data()), count);
    return out;
  }
  // Character by character, so that an unmapped one gives its own U+FFFD
  // and the rest of the text still shows: a whole-text conversion with
  // MB_ERR_INVALID_CHARS fails as a whole, and one without it replaces
  // unmapped characters by the code page's own default.
  CPINFO info{};
  const bool doubleByte = GetCPInfo(codePage, &info) && info.MaxCharSize == 2;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out += char16_t(byte);
      ++i;
    } else if (doubleByte && IsDBCSLeadByteEx(codePage, byte)) {
      if (i + 1 == text.size()) {
        out += kReplacement;  // a lead byte without its trail byte
        ++i;
      } else {
        AppendCharacter(codePage, text.data() + i, 2, out);
        i += 2;
      }
    } else {
      AppendCharacter(codePage, text.data() + i, 1, out);
      ++i;
    }
  }
  return out;
}

}  // namespace platform
