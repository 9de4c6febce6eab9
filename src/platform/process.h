// What a command-line program needs of its process: its arguments and its
// standard output.
#pragma once

#include <string>
#include <vector>

#include "platform/native.h"

namespace platform {

// The program's arguments after the program name, in their native form. On
// Windows they come from the wide command line, so that any file name
// arrives whole whatever the ANSI code page; argc and argv serve elsewhere.
std::vector<TNativeString> CommandLineArguments(int argc, char** argv);

// The bytes that print a native name: its own bytes where names are bytes,
// its UTF-8 where they are UTF-16 (a lone surrogate as U+FFFD).
std::string OutputBytes(const TNativeString& name);

// Makes standard output and standard error take UTF-8 unchanged. With
// lfLineEnds, standard output writes "\n" as it stands; else as the
// platform's text files end lines ("\r\n" on Windows).
void PrepareStandardOutput(bool lfLineEnds);

}  // namespace platform
