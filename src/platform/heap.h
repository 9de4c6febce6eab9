// How the C library's heap takes memory from the system.
#pragma once

namespace platform {

// While one of these lives (on any thread), the heap takes memory from the
// system in large steps. A load makes its records on several threads at once,
// and the heap of each thread otherwise grows by the few pages each record
// needs, with a system call each time: about one for every save of a small
// screenshot. Once the last one has gone, memory freed is given back to the
// system as before. Does nothing where the heap has no such setting.
class TLargeHeapSteps {
 public:
  TLargeHeapSteps();
  ~TLargeHeapSteps();
  TLargeHeapSteps(const TLargeHeapSteps&) = delete;
  TLargeHeapSteps& operator=(const TLargeHeapSteps&) = delete;
};

}  // namespace platform
