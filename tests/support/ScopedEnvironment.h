// Environment variables set for one scope (POSIX).
#pragma once

#include <stdlib.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets (or, with nullopt, unsets) environment variables for the scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::initializer_list<std::pair<const char*, std::optional<std::string>>> values) {
    for (const auto& [name, value] : values) {
      const char* old = getenv(name);
      // The text is copied before Set() can replace what getenv points to; nullopt records a
      // variable that was unset, as distinct from empty.
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      Set(name, value);
    }
  }
  ~ScopedEnvironment() {
    // Undone in reverse so that a name listed twice ends at its original value: the second entry
    // saved the first one's setting, the first saved the original.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Set(it->first.c_str(), it->second);
  }
  // A copy would restore the same variables a second time.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
