// Writing the lister's output, with every failure to write noticed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// Writes text to standard output and flushes it. Gives the system's reason
// when any of it could not be written (a full disk, a closed descriptor).
std::optional<std::string> WriteToStandardOutput(std::string_view text);

}  // namespace cli
