#include <malloc.h>

#include <cstddef>
#include <mutex>

#include "platform/heap.h"

namespace platform {

namespace {

// The memory glibc maps for a thread's heap at once when it makes one, beyond
// what the first allocation needs: a heap holds at most 64 MiB on 64-bit
// systems, so with this it is made readable and writable whole at its start
// rather than a few pages at a time. Its pages are touched only as records
// fill them, as before.
constexpr int kLargeTopPad = 64 << 20;
// glibc's own top pad, which also bounds the free memory a heap keeps after
// frees instead of giving it back.
constexpr int kDefaultTopPad = 128 << 10;

std::mutex scopesLock;
int scopes = 0;

void SetTopPad(int pad) {
#if defined(__GLIBC__) && defined(M_TOP_PAD)
  mallopt(M_TOP_PAD, pad);
#else
  (void)pad;
#endif
}

}  // namespace

TLargeHeapSteps::TLargeHeapSteps() {
  const std::lock_guard hold(scopesLock);
  if (scopes++ == 0) SetTopPad(kLargeTopPad);
}

TLargeHeapSteps::~TLargeHeapSteps() {
  const std::lock_guard hold(scopesLock);
  if (--scopes == 0) SetTopPad(kDefaultTopPad);
}

}  // namespace platform
