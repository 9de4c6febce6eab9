// Helpers for following the folder through the system's own watch: the
// watch reports in real time, the cycle's clock is the test's.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "CycleRig.h"

// The follow timers the cycle has started so far.
inline std::size_t FollowTimers(const TCycleRig& rig) {
  return std::size_t(std::count_if(rig.View.Calls.begin(), rig.View.Calls.end(),
                                   [](const std::string& call) { return call.starts_with("StartTimer(ctFollow"); }));
}

// Waits until the watch has told the cycle of a change: more follow timers
// started than timers.
inline bool ChangeSeen(TCycleRig& rig, std::size_t timers) {
  return rig.WaitFor([&] { return FollowTimers(rig) > timers; });
}

// Moves the test's clock on in steps of 100 ms, delivering what the watch
// posts meanwhile, until done() holds: the time it took, or nothing within
// limit.
inline std::optional<std::chrono::milliseconds> Within(TCycleRig& rig, std::chrono::milliseconds limit,
                                                       const std::function<bool()>& done) {
  for (std::chrono::milliseconds t{0}; t <= limit; t += std::chrono::milliseconds(100)) {
    rig.WaitFor([] { return false; }, std::chrono::milliseconds(20));
    if (done()) return t;
    rig.Advance(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}
