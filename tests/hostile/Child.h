// Runs a program under a hang limit and measures what it took.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostile {

struct ChildResult {
  bool Exited = false;         // ended by itself, not by the hang limit or a signal
  int Status = -1;             // exit status when Exited
  bool Hung = false;           // killed at the hang limit
  std::string Out;             // empty when not kept
  std::uint64_t OutBytes = 0;  // how much the program wrote to standard output
  std::string Err;
  double Seconds = 0;
  long PeakKiB = 0;  // the program's peak resident memory, sampled each millisecond
};

// Runs argv[0] with argv, stdin from /dev/null; kills it after limitSeconds.
// With asNobody (only possible as root) the child drops to user nobody first,
// so that permissions apply to it; it exits with status 125 if it cannot.
// Without keepOut, standard output is only counted, never read back.
ChildResult RunWithHangLimit(const std::vector<std::string>& argv, double limitSeconds, bool asNobody = false,
                             const std::vector<std::string>& extraEnvironment = {}, bool keepOut = true);

// Status a child exits with when it could not become user nobody.
inline constexpr int kCannotDropPrivileges = 125;

}  // namespace hostile
