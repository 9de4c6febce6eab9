// The folder watch with ReadDirectoryChangesW: one watch on the folder that
// reports names, sizes and writes of every file in it.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/folderwatch.h"
#include "platform/utf8.h"
#include "platform/win32_scoped.h"

namespace platform {

namespace {

constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                          FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION;

// How often a watch that has seen no change looks whether its folder is
// still there, in milliseconds.
constexpr DWORD kLookForFolder = 1000;

std::string SystemError(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length && text ? std::wstring(text, length) : L"error " + std::to_wstring(code);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
    message.pop_back();
  return ToUtf8(std::u16string(message.begin(), message.end()));
}

bool IsFolder(const TNativeString& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class TDirectoryWatch final : public TFolderWatch {
 public:
  TDirectoryWatch(const TNativeString& folder, TFolderChanged changed)
      : folder_(folder.empty() ? L"." : folder), changed_(std::move(changed)) {
    handle_.Reset(CreateFileW(folder_.c_str(), FILE_LIST_DIRECTORY,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    if (!handle_.Valid()) {
      failure_ = SystemError(GetLastError());
      return;
    }
    stop_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    done_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stop_.Valid() || !done_.Valid()) {
      failure_ = SystemError(GetLastError());
      return;
    }
    // The first request here, so that a system or file system that watches
    // nothing says so at once, and no change after the watch is made is
    // missed.
    if (!Request()) {
      failure_ = SystemError(GetLastError());
      return;
    }
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error& e) {
      failure_ = e.what();
      Cancel();
    }
  }

  ~TDirectoryWatch() override {
    if (thread_.joinable()) {
      SetEvent(stop_.Get());
      thread_.join();
    }
  }

  bool Active() const override { return thread_.joinable(); }
  const std::string& Failure() const override { return failure_; }

 private:
  bool Request() {
    overlapped_ = {};
    overlapped_.hEvent = done_.Get();
    ResetEvent(done_.Get());
    return ReadDirectoryChangesW(handle_.Get(), buffer_.data(), DWORD(buffer_.size() * sizeof(DWORD)), FALSE, kFilter,
                                 nullptr, &overlapped_, nullptr) != FALSE;
  }

  // Ends the request under way, whichever thread made it; the buffer is the
  // system's until then.
  void Cancel() {
    CancelIoEx(handle_.Get(), &overlapped_);
    DWORD ignored = 0;
    GetOverlappedResult(handle_.Get(), &overlapped_, &ignored, TRUE);
  }

  // Whether the folder is still there under its name: a folder removed
  // while this watch holds it stays until the watch lets go, marked for
  // deletion.
  bool Present() const {
    FILE_STANDARD_INFO info{};
    if (GetFileInformationByHandleEx(handle_.Get(), FileStandardInfo, &info, sizeof(info)) && info.DeletePending)
      return false;
    return IsFolder(folder_);
  }

  void Gone() {
    TFolderChanges changes;
    changes.FolderGone = true;
    changed_(changes);
  }

  void Run() {
    // The old name of a rename whose new name may come in the next buffer.
    TNativeString renamedFrom;
    for (;;) {
      const HANDLE waits[2] = {stop_.Get(), done_.Get()};
      const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, kLookForFolder);
      if (woke == WAIT_TIMEOUT) {
        // Not every system ends the request of a folder removed or moved
        // away (Wine does not): the watch looks for it now and then.
        if (Present()) continue;
        Cancel();
        Gone();
        return;
      }
      if (woke != WAIT_OBJECT_0 + 1) {
        Cancel();
        return;
      }
      DWORD got = 0;
      TFolderChanges changes;
      if (!GetOverlappedResult(handle_.Get(), &overlapped_, &got, FALSE)) {
        // More changes than the system kept: a change all the same. Any
        // other failure: the folder went away, or its handle broke.
        if (GetLastError() != ERROR_NOTIFY_ENUM_DIR) {
          Gone();
          return;
        }
        got = 0;
      }
      // got 0: more changes than the buffer held; a change all the same.
      if (!got) renamedFrom.clear();
      const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_.data());
      for (DWORD at = 0; got && at + offsetof(FILE_NOTIFY_INFORMATION, FileName) <= got;) {
        FILE_NOTIFY_INFORMATION info;
        std::memcpy(&info, bytes + at, offsetof(FILE_NOTIFY_INFORMATION, FileName));
        const std::size_t length = info.FileNameLength / sizeof(wchar_t);
        TNativeString entry(length, L'\0');
        std::memcpy(entry.data(), bytes + at + offsetof(FILE_NOTIFY_INFORMATION, FileName),
                    std::min<std::size_t>(info.FileNameLength, got - at - offsetof(FILE_NOTIFY_INFORMATION, FileName)));
        if (info.Action == FILE_ACTION_RENAMED_OLD_NAME) renamedFrom = entry;
        if (info.Action == FILE_ACTION_RENAMED_NEW_NAME && !renamedFrom.empty())
          changes.Renames.emplace_back(std::exchange(renamedFrom, {}), entry);
        if (!info.NextEntryOffset) break;
        at += info.NextEntryOffset;
      }
      // A folder removed keeps its handle until the watch ends, and may go
      // on reporting empty batches: it is gone when its name no longer
      // names it.
      if (!Present()) {
        Gone();
        return;
      }
      changed_(changes);
      if (!Request()) {
        Gone();
        return;
      }
    }
  }

  TNativeString folder_;
  TFolderChanged changed_;
  TScopedHandle handle_;
  TScopedHandle stop_;  // set to ask the thread to stop
  TScopedHandle done_;
  OVERLAPPED overlapped_{};
  // DWORD-aligned, as the system writes its records.
  std::vector<DWORD> buffer_ = std::vector<DWORD>(16384);
  std::string failure_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<TFolderWatch> WatchFolder(const TNativeString& folder, TFolderChanged changed) {
  return std::make_unique<TDirectoryWatch>(folder, std::move(changed));
}

}  // namespace platform
