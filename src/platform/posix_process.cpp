#include "platform/process.h"

namespace platform {

std::string OutputBytes(const TNativeString& name) { return name; }

// Terminals take the bytes as they are, and lines end in "\n" anyway.
void PrepareStandardOutput(bool) {}

std::unique_ptr<TConsoleText> StandardOutputConsole() { return nullptr; }

}  // namespace platform
