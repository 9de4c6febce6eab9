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

}  // namespace platform
