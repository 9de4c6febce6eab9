/*
 * Converts native wide strings to and from UTF-16 display text, fetches the command line as wide
 * arguments, and completes or splits paths at their delimiters. The functions share no state and
 * look at no disk; paths are handled purely as text. Splitting and the trailing delimiter check
 * accept both slashes, so neither needs WithNativeDelimiters first.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include "platform/native.h"

namespace platform {

std::u16string DisplayName(const TNativeString& name) {
  // NTFS names are UTF-16 but may hold lone surrogates; those show as U+FFFD.
  std::u16string text;
  text.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    char16_t c = char16_t(name[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
      text += c;
      // Takes the low half too, so the next pass does not see it as a lone surrogate.
      text += char16_t(name[++i]);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      text += u'\uFFFD';
    } else {
      text += c;
    }
  }
  return text;
}

TNativeString NativeFromDisplay(const std::u16string& text) { return TNativeString(text.begin(), text.end()); }

std::vector<TNativeString> CommandLineArguments(int, char**) {
  std::vector<TNativeString> arguments;
  int count = 0;
  wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!list) return arguments;
  arguments.assign(list, list + count);
  // The list and its strings are one block, so it is freed only after assign has copied them.
  LocalFree(list);
  return arguments;
}

TNativeString WithNativeDelimiters(TNativeString path) {
  for (wchar_t& c : path)
    if (c == L'/') c = kPathDelimiter;
  return path;
}

TNativeString WithTrailingDelimiter(const TNativeString& dir) {
  if (!dir.empty() && (dir.back() == L'\\' || dir.back() == L'/')) return dir;
  return dir + kPathDelimiter;
}

void SplitFolderAndName(const TNativeString& path, TNativeString& folder, TNativeString& name) {
  const std::size_t last = path.find_last_of(L"\\/");
  if (last == TNativeString::npos) {
    // "C:x.save" lies in the current folder of drive C.
    const bool drive = path.size() >= 2 && path[1] == L':';
    folder = drive ? path.substr(0, 2) : L".";
    name = drive ? path.substr(2) : path;
    return;
  }
  // Backs over a run of delimiters: for "C:\a\\x.save" last is 5, end becomes 4 and folder "C:\a".
  std::size_t end = last;
  while (end > 0 && (path[end - 1] == L'\\' || path[end - 1] == L'/')) --end;
  // A root keeps its delimiter: "\x.save" and "C:\x.save".
  if (end == 0 || (end == 2 && path[1] == L':'))
    folder = path.substr(0, end + 1);
  else
    folder = path.substr(0, end);
  name = path.substr(last + 1);
}

}  // namespace platform
