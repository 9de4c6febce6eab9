// The folder watch with inotify: one watch on the folder, which reports
// writes to every file in it, so that its size does not matter.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

#include "platform/folderwatch.h"

namespace platform {

namespace {

// IN_ATTRIB counts for the folder itself only: its permissions taken away
// make it unreadable. A file's attributes do not change what the list shows.
constexpr std::uint32_t kEvents = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                  IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB | IN_ONLYDIR;

class TInotifyWatch final : public TFolderWatch {
 public:
  TInotifyWatch(const TNativeString& folder, TFolderChanged changed) : changed_(std::move(changed)) {
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) {
      failure_ = std::strerror(errno);
      return;
    }
    if (inotify_add_watch(inotify_, folder.empty() ? "." : folder.c_str(), kEvents) < 0) {
      failure_ = std::strerror(errno);
      return;
    }
    stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop_ < 0) {
      failure_ = std::strerror(errno);
      return;
    }
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error& e) {
      failure_ = e.what();
    }
  }

  ~TInotifyWatch() override {
    if (thread_.joinable()) {
      const std::uint64_t one = 1;
      (void)!write(stop_, &one, sizeof(one));
      thread_.join();
    }
    if (stop_ >= 0) close(stop_);
    if (inotify_ >= 0) close(inotify_);
  }

  bool Active() const override { return thread_.joinable(); }
  const std::string& Failure() const override { return failure_; }

 private:
  void Run() {
    alignas(inotify_event) char buffer[16384];
    bool gone = false;
    // A rename comes as a pair of events sharing a cookie, the second one
    // queued a moment after the first: it may come in the next batch. Names
    // moved out of the folder never find their pair; only the latest are
    // kept (cookies grow).
    std::map<std::uint32_t, TNativeString> movedFrom;
    constexpr std::size_t kUnpairedKept = 64;
    while (!gone) {
      pollfd waits[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
      if (poll(waits, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (waits[1].revents) return;
      TFolderChanges changes;
      bool any = false;
      for (;;) {
        const ssize_t got = read(inotify_, buffer, sizeof(buffer));
        if (got <= 0) break;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
          const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
          at += ssize_t(sizeof(inotify_event) + event->len);
          // Events of the folder itself have no name.
          if ((event->mask & IN_ATTRIB) && event->len != 0) continue;
          any = true;
          const TNativeString name = event->len ? TNativeString(event->name) : TNativeString();
          if (event->mask & IN_MOVED_FROM) {
            movedFrom[event->cookie] = name;
            if (movedFrom.size() > kUnpairedKept) movedFrom.erase(movedFrom.begin());
          }
          if (event->mask & IN_MOVED_TO) {
            const auto from = movedFrom.find(event->cookie);
            if (from != movedFrom.end()) {
              changes.Renames.emplace_back(from->second, name);
              movedFrom.erase(from);
            }
          }
          if (event->mask & IN_Q_OVERFLOW) movedFrom.clear();
          if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) gone = true;
        }
      }
      changes.FolderGone = gone;
      if (any) changed_(changes);
    }
  }

  TFolderChanged changed_;
  int inotify_ = -1;
  int stop_ = -1;  // an eventfd written to ask the thread to stop
  std::string failure_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<TFolderWatch> WatchFolder(const TNativeString& folder, TFolderChanged changed) {
  return std::make_unique<TInotifyWatch>(folder, std::move(changed));
}

}  // namespace platform
