#include "platform/native.h"
#include "platform/utf8.h"

namespace platform {

// Linux file names are bytes; UTF-8 is the convention, not a rule.
std::u16string DisplayName(const TNativeString& name) { return FromUtf8(name); }

TNativeString NativeFromDisplay(const std::u16string& text) { return ToUtf8(text); }

std::vector<TNativeString> CommandLineArguments(int argc, char** argv) {
  return std::vector<TNativeString>(argv, argv + (argc > 0 ? argc : 0));
}

TNativeString WithNativeDelimiters(TNativeString path) { return path; }

TNativeString WithTrailingDelimiter(const TNativeString& dir) {
  if (!dir.empty() && dir.back() == kPathDelimiter) return dir;
  return dir + kPathDelimiter;
}

void SplitFolderAndName(const TNativeString& path, TNativeString& folder, TNativeString& name) {
  const std::size_t last = path.rfind(kPathDelimiter);
  if (last == TNativeString::npos) {
    folder.assign(1, '.');  // not = ".": GCC 12 warns falsely of an overlap there
    name = path;
    return;
  }
  // Repeated delimiters before the name ("a//x") belong to no folder name.
  std::size_t end = last;
  while (end > 0 && path[end - 1] == kPathDelimiter) --end;
  folder = end == 0 ? TNativeString(1, kPathDelimiter) : path.substr(0, end);
  name = path.substr(last + 1);
}

}  // namespace platform
