// The lister's command line.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "columns/SaveColumns.h"
#include "platform/native.h"

namespace cli {

struct TArguments {
  bool Json = false;
  bool Help = false;
  bool Version = false;
  bool DefaultFolder = false;  // print the game's save folder instead of a listing
  TSaveColumn SortColumn = scFile;
  bool Descending = false;
  unsigned Jobs = 0;                              // worker threads for the load; 0: one per processor
  std::optional<platform::TNativeString> Folder;  // exactly as given
};

// The help text --help prints.
std::string UsageText();

// Reads the arguments after the program's name, in native form, into
// parsed. Gives the problem, one line naming it, when they are not a usable
// command line.
std::optional<std::string> ParseArguments(std::span<const platform::TNativeString> args, TArguments& parsed);

}  // namespace cli
