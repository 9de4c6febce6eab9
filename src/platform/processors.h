// How many processors the process may run on.
#pragma once

namespace platform {

// The processors this process may use (its CPU affinity where the system has
// one), at least 1.
unsigned ProcessorCount();

}  // namespace platform
