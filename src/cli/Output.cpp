#include "cli/Output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {

std::optional<std::string> WriteToStandardOutput(std::string_view text) {
  errno = 0;
  const std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
  // What stays in the buffer would be written at exit, where a failure can
  // no longer change the exit status.
  const bool flushed = std::fflush(stdout) == 0;
  if (written == text.size() && flushed && !std::ferror(stdout)) return std::nullopt;
  const int error = errno;
  return error != 0 ? std::string(std::strerror(error)) : std::string("write error");
}

}  // namespace cli
