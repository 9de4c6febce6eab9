// What a command-line program needs of its standard output.
#pragma once

#include <string>

#include "platform/native.h"

namespace platform {

// The bytes that print a native name: its own bytes where names are bytes,
// its UTF-8 where they are UTF-16 (a lone surrogate as U+FFFD).
std::string OutputBytes(const TNativeString& name);

// Makes standard output take UTF-8 unchanged. With
// lfLineEnds, standard output writes "\n" as it stands; else as the
// platform's text files end lines ("\r\n" on Windows).
void PrepareStandardOutput(bool lfLineEnds);

}  // namespace platform
