// Native file names and the time-stamp type shared by the whole core.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A file or folder name exactly as the operating system hands it out: UTF-16
// on Windows, a byte string (normally but not necessarily UTF-8) elsewhere.
// Names stay native so that a file whose name is not valid Unicode can
// still be opened; DisplayName() gives the text to show.
#ifdef _WIN32
using TNativeString = std::wstring;
inline constexpr wchar_t kPathDelimiter = L'\\';
#else
using TNativeString = std::string;
inline constexpr char kPathDelimiter = '/';
#endif

// The display form of a native name: valid UTF-16, with U+FFFD standing in
// for every byte sequence (or lone surrogate) that is not valid Unicode.
std::u16string DisplayName(const TNativeString& name);

// The native form of a display text, for names typed or chosen by the user.
TNativeString NativeFromDisplay(const std::u16string& text);

// The program's command-line arguments in native form, the program's name
// first: on POSIX systems argv as it is, on Windows the UTF-16 command line
// split as the C runtime splits it (argv there is in the ANSI code page).
std::vector<TNativeString> CommandLineArguments(int argc, char** argv);

// Path with every '/' turned into the platform's delimiter.
TNativeString WithNativeDelimiters(TNativeString path);

// Dir with exactly one trailing delimiter appended when it has none.
TNativeString WithTrailingDelimiter(const TNativeString& dir);

// Path split at its last delimiter into the folder and the name after it. A
// bare name lies in "."; a name right under a root keeps the root as its
// folder ("/x.save" gives "/", on Windows "C:\x.save" gives "C:\").
void SplitFolderAndName(const TNativeString& path, TNativeString& folder, TNativeString& name);

// A Windows FILETIME: 100-nanosecond intervals since 1601-01-01 UTC, split
// into two unsigned halves. Zero stands for "no time stamp".
struct TFileTime {
  std::uint32_t Low = 0;
  std::uint32_t High = 0;

  constexpr std::uint64_t Value() const { return (std::uint64_t{High} << 32) | Low; }
  friend constexpr bool operator==(const TFileTime&, const TFileTime&) = default;
};

}  // namespace platform
