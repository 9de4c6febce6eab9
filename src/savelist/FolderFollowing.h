// When a window lists its folder again after the folder has changed.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/native.h"

// A game writes a save in several steps (create, write, rename, remove the
// old one): the folder is listed again once it has been quiet for the settle
// time, but never later than the longest wait after the first change, so
// that a folder that never comes to rest is still followed.
class TFollowTimer {
 public:
  using TClock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kSettle{500};
  static constexpr std::chrono::milliseconds kLongest{2000};

  // A change at now.
  void Changed(TClock::time_point now);
  // Whether a change waits to be taken up.
  bool Pending() const { return pending_; }
  // How long until the folder is to be listed again (0 when it is due now);
  // only while Pending().
  std::chrono::milliseconds Wait(TClock::time_point now) const;
  // The changes are taken up.
  void Clear() { pending_ = false; }

 private:
  bool pending_ = false;
  TClock::time_point first_{}, last_{};
};

// How often a folder the system does not watch is looked at.
inline constexpr std::chrono::milliseconds kLookAgain{3000};

// What a look at a folder sees of it: whether it exists and can be read, and
// the names, sizes and times of its saves. Two looks that differ mean a
// change.
std::uint64_t FolderLook(const platform::TNativeString& dir);
