// Unnamed temporary files in the system's temporary folder.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// An open temporary file whose name is already removed, so that it goes when
// its descriptor is closed; -1 when none could be made.
inline int UnnamedTempFile(const std::string& prefix) {
  std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  const int fd = mkstemp(name.data());
  if (fd >= 0) unlink(name.c_str());
  return fd;
}
