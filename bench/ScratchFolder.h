// A temporary folder for a benchmark's generated saves.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace bench {

// Runs work on a folder in the temporary directory named for name and this
// process, and removes the folder however work ends. Gives 0, or 1 when work
// threw, having told why as "program: reason" on stderr.
int InScratchFolder(const char* program, const std::string& name,
                    const std::function<void(const std::filesystem::path& root)>& work);

}  // namespace bench
