#include <sched.h>

#include <thread>

#include "platform/processors.h"

namespace platform {

unsigned ProcessorCount() {
#ifdef CPU_COUNT
  // The affinity mask, so that a process started with fewer processors (by
  // taskset or a container) starts no more workers than it can run.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return unsigned(count);
  }
#endif
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1;
}

}  // namespace platform
