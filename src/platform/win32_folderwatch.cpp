// The folder watch with ReadDirectoryChangesW: one watch on the folder that
// reports names, sizes and writes of every file in it.
#include <windows.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/folderwatch.h"
#include "platform/utf8.h"

namespace platform {

namespace {

constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                          FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION;

std::string SystemError(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length && text ? std::wstring(text, length) : L"error " + std::to_wstring(code);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
    message.pop_back();
  return ToUtf8(std::u16string(message.begin(), message.end()));
}

class TDirectoryWatch final : public TFolderWatch {
 public:
  TDirectoryWatch(const TNativeString& folder, TFolderChanged changed)
      : changed_(std::move(changed)), path_(folder.empty() ? L"." : folder) {
    folder_ = CreateFileW(path_.c_str(), FILE_LIST_DIRECTORY,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (folder_ == INVALID_HANDLE_VALUE) {
      failure_ = SystemError(GetLastError());
      return;
    }
    quit_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    done_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!quit_ || !done_) {
      failure_ = SystemError(GetLastError());
      return;
    }
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error& e) {
      failure_ = e.what();
    }
  }

  ~TDirectoryWatch() override {
    if (thread_.joinable()) {
      SetEvent(quit_);
      thread_.join();
    }
    if (done_) CloseHandle(done_);
    if (quit_) CloseHandle(quit_);
    if (folder_ != INVALID_HANDLE_VALUE) CloseHandle(folder_);
  }

  bool Active() const override { return thread_.joinable(); }
  const std::string& Failure() const override { return failure_; }

 private:
  void Run() {
    // DWORD-aligned, as the system writes its records.
    std::vector<DWORD> buffer(16384);
    // The old name of a rename whose new name may come in the next buffer.
    TNativeString renamedFrom;
    for (;;) {
      OVERLAPPED overlapped{};
      overlapped.hEvent = done_;
      ResetEvent(done_);
      if (!ReadDirectoryChangesW(folder_, buffer.data(), DWORD(buffer.size() * sizeof(DWORD)), FALSE, kFilter, nullptr,
                                 &overlapped, nullptr)) {
        TFolderChanges changes;
        changes.FolderGone = true;
        changed_(changes);
        return;
      }
      // The system tells nothing of the folder itself moved away or deleted
      // (it stays until its last handle is closed): it is looked for at its
      // path now and then.
      const HANDLE waits[2] = {quit_, done_};
      DWORD woke = WAIT_TIMEOUT;
      bool gone = false;
      while (woke == WAIT_TIMEOUT && !gone) {
        woke = WaitForMultipleObjects(2, waits, FALSE, kLookForFolder);
        if (woke == WAIT_TIMEOUT) gone = !StillAtItsPath();
      }
      if (woke != WAIT_OBJECT_0 + 1) {
        CancelIo(folder_);
        DWORD ignored = 0;
        GetOverlappedResult(folder_, &overlapped, &ignored, TRUE);
        if (gone) {
          TFolderChanges changes;
          changes.FolderGone = true;
          changed_(changes);
        }
        return;
      }
      DWORD got = 0;
      TFolderChanges changes;
      if (!GetOverlappedResult(folder_, &overlapped, &got, FALSE)) {
        // The folder went away (or the handle broke): one last report.
        changes.FolderGone = GetLastError() != ERROR_NOTIFY_ENUM_DIR;
        changed_(changes);
        if (changes.FolderGone) return;
        continue;
      }
      // got 0: more changes than the buffer held; a change all the same.
      if (!got) renamedFrom.clear();
      const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
      for (DWORD at = 0; got && at < got;) {
        FILE_NOTIFY_INFORMATION info;
        std::memcpy(&info, bytes + at, offsetof(FILE_NOTIFY_INFORMATION, FileName));
        const auto* name = reinterpret_cast<const wchar_t*>(bytes + at + offsetof(FILE_NOTIFY_INFORMATION, FileName));
        const TNativeString entry(name, info.FileNameLength / sizeof(wchar_t));
        if (info.Action == FILE_ACTION_RENAMED_OLD_NAME) renamedFrom = entry;
        if (info.Action == FILE_ACTION_RENAMED_NEW_NAME && !renamedFrom.empty())
          changes.Renames.emplace_back(std::exchange(renamedFrom, {}), entry);
        if (!info.NextEntryOffset) break;
        at += info.NextEntryOffset;
      }
      changed_(changes);
    }
  }

  // Whether the folder at the watch's path is still the one watched.
  bool StillAtItsPath() const {
    const HANDLE there = CreateFileW(path_.c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (there == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    const bool same = !GetFileInformationByHandle(folder_, &a) || !GetFileInformationByHandle(there, &b) ||
                      (a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                       a.nFileIndexLow == b.nFileIndexLow);
    CloseHandle(there);
    return same;
  }

  static constexpr DWORD kLookForFolder = 1000;  // milliseconds

  TFolderChanged changed_;
  TNativeString path_;
  HANDLE folder_ = INVALID_HANDLE_VALUE;
  HANDLE quit_ = nullptr;
  HANDLE done_ = nullptr;
  std::string failure_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<TFolderWatch> WatchFolder(const TNativeString& folder, TFolderChanged changed) {
  return std::make_unique<TDirectoryWatch>(folder, std::move(changed));
}

}  // namespace platform
