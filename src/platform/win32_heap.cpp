#include "platform/heap.h"

namespace platform {

// Windows' heap grows in steps of its own choosing: nothing to set.
TLargeHeapSteps::TLargeHeapSteps() = default;
TLargeHeapSteps::~TLargeHeapSteps() = default;

}  // namespace platform
