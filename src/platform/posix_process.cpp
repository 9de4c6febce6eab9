#include "platform/process.h"

namespace platform {

std::vector<TNativeString> CommandLineArguments(int argc, char** argv) {
  std::vector<TNativeString> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

std::string OutputBytes(const TNativeString& name) { return name; }

// Terminals take the bytes as they are, and lines end in "\n" anyway.
void PrepareStandardOutput(bool) {}

}  // namespace platform
