// The lister's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "savedata/SaveColumns.h"

namespace cli {

struct TArguments {
  bool Json = false;
  bool Help = false;
  bool Version = false;
  bool DefaultFolder = false;  // print the game's save folder instead of a listing
  TSaveColumn SortColumn = scFile;
  bool Descending = false;
  unsigned Jobs = 0;                  // worker threads for the load; 0: one per processor
  std::optional<std::string> Folder;  // as given: native bytes, UTF-8 on Windows
};

// The help text --help prints.
std::string UsageText();

// Reads the arguments after the program's name into parsed. Gives the
// problem, one line naming it, when they are not a usable command line.
std::optional<std::string> ParseArguments(const std::vector<std::string>& args, TArguments& parsed);

}  // namespace cli
