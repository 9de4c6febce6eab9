/*
 * Gives the hardware thread count, raised to one when unknown.
 */
#include <thread>

#include "platform/processors.h"

namespace platform {

unsigned ProcessorCount() {
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1;
}

}  // namespace platform
