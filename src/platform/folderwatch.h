// Tells when the entries of a folder, or the files in it, change: one watch
// on the folder that sees files created, written, renamed and removed, and
// the folder itself removed or moved away.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/native.h"

namespace platform {

// What one report of changes holds beyond "something changed".
struct TFolderChanges {
  // Entries renamed within the folder, old name then new, where the system
  // reports a rename as one event.
  std::vector<std::pair<TNativeString, TNativeString>> Renames;
  // The folder itself was removed or moved away: the watch has ended.
  bool FolderGone = false;
};

class TFolderWatch {
 public:
  virtual ~TFolderWatch() = default;
  // Whether the system watches the folder. When it does not (it does not
  // exist, or no watch is to be had), Failure() says why.
  virtual bool Active() const = 0;
  virtual const std::string& Failure() const = 0;
};

using TFolderChanged = std::function<void(const TFolderChanges& changes)>;

// Watches folder until the watch is destroyed; changed runs on a thread of
// the watch's own after each batch of changes (never two calls at once, and
// none once the destructor has returned). Changes too many for the system to
// tell apart are reported as a change all the same.
std::unique_ptr<TFolderWatch> WatchFolder(const TNativeString& folder, TFolderChanged changed);

}  // namespace platform
