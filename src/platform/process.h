// What a command-line program needs of its standard output.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/native.h"

namespace platform {

// The bytes that print a native name: its own bytes where names are bytes,
// its UTF-8 where they are UTF-16 (a lone surrogate as U+FFFD).
std::string OutputBytes(const TNativeString& name);

// Makes standard output take UTF-8 unchanged. With
// lfLineEnds, standard output writes "\n" as it stands; else as the
// platform's text files end lines ("\r\n" on Windows).
void PrepareStandardOutput(bool lfLineEnds);

// Standard output when it is a console that takes characters rather than
// bytes, as the Windows console does: text written there through the
// console's wide-character output shows right under every code page.
class TConsoleText {
 public:
  virtual ~TConsoleText() = default;
  // Shows utf8, whole UTF-8 sequences only; false when the console refused.
  virtual bool Write(std::string_view utf8) = 0;
};

// Standard output's console, or null when standard output is a file or a
// pipe (which take UTF-8 bytes), and on systems whose terminals take bytes.
std::unique_ptr<TConsoleText> StandardOutputConsole();

}  // namespace platform
