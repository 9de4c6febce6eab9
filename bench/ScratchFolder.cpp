/*
 * Hands work a path unique to this process, which work must create itself, and turns an exception
 * into exit code 1.
 */
#include "ScratchFolder.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <system_error>

namespace bench {

int InScratchFolder(const char* program, const std::string& name,
                    const std::function<void(const std::filesystem::path& root)>& work) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  int code = 0;
  try {
    work(root);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    code = 1;
  }
  // The error_code overload keeps a failed removal from throwing.
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return code;
}

}  // namespace bench
