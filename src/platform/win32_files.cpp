/*
 * Looks up, lists and reads files through Win32 calls, with paths put through LongPathForm just
 * before the file system sees them. A TFolder records its path and the outcome of one attribute
 * check; TFileFinder and the two-argument TReadOnlyFile::Open consult that outcome first, then
 * append to the path. Folder and finder report failure as text, an empty string meaning none,
 * while TReadOnlyFile answers with false or -1. Seek and Read need a successful Open before them,
 * and opening again closes the earlier file first.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cwchar>
#include <memory>
#include <string>
#include <utility>

#include "platform/files.h"

namespace platform {

namespace {

// The system's own words for an error code, in UTF-8.
std::string ErrorText(DWORD error) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address here,
  // hence the cast below and the LocalFree.
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text ? text : L"", length);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
    message.pop_back();
  // The result must not be empty, since callers take an empty failure text for success; a code
  // without a message gives, for instance, "error 1234".
  if (message.empty()) return "error " + std::to_string(error);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, message.data(), int(message.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(std::size_t(bytes > 0 ? bytes : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, message.data(), int(message.size()), utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

// path in the form that passes MAX_PATH: absolute, with the "\\?\" prefix
// once it is long. Short paths stay as they are, relative ones too.
std::wstring LongPathForm(const std::wstring& path) {
  // MAX_PATH is 260, so conversion starts at 248 characters; a path that already has the prefix
  // must not get it twice.
  if (path.size() < MAX_PATH - 12 || path.rfind(L"\\\\?\\", 0) == 0) return path;
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  // The first call counts the closing zero, the second does not, so a length of needed or more
  // means that the buffer was too small after all.
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  // A network path swaps its two leading backslashes for the UNC form: "\\server\share\a" becomes
  // "\\?\UNC\server\share\a".
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace

// Windows opens no file relative to a folder handle through its ordinary
// calls; the folder is kept as its path, checked once, and names are joined
// to it in the form that passes MAX_PATH.
struct TFolder::TState {
  std::wstring path;  // with a trailing delimiter
  // Empty means that the folder is open.
  std::string failure;
};

// An empty path stands for the current folder. No handle is kept, so a folder that vanishes later
// is noticed only by the calls that use it.
TFolder::TFolder(const TNativeString& path) : state_(std::make_unique<TState>()) {
  state_->path = WithTrailingDelimiter(path.empty() ? TNativeString(L".") : path);
  const DWORD attributes = GetFileAttributesW(LongPathForm(state_->path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    state_->failure = ErrorText(GetLastError());
  else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
    state_->failure = ErrorText(ERROR_DIRECTORY);
}

TFolder::~TFolder() = default;

bool TFolder::IsOpen() const { return state_->failure.empty(); }

const std::string& TFolder::Failure() const { return state_->failure; }

struct TFileFinder::TState {
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data{};
  // True while data holds an entry that Next has not given out yet.
  bool pending = false;
  std::string failure;
};

TFileFinder::TFileFinder(const TFolder& folder, const char* extension) : state_(std::make_unique<TState>()) {
  if (!folder.IsOpen()) {
    state_->failure = folder.Failure();
    return;
  }
  std::wstring pattern = folder.state_->path + L"*";
  // Each byte is widened by itself, which is right for ASCII extensions; ".txt" gives the pattern
  // "*.txt".
  for (const char* c = extension; *c; ++c) pattern += wchar_t(static_cast<unsigned char>(*c));
  state_->find = FindFirstFileW(LongPathForm(pattern).c_str(), &state_->data);
  state_->pending = state_->find != INVALID_HANDLE_VALUE;
  // No match at all is an empty folder, not a failure.
  if (!state_->pending && GetLastError() != ERROR_FILE_NOT_FOUND) state_->failure = ErrorText(GetLastError());
}

TFileFinder::~TFileFinder() {
  if (state_ && state_->find != INVALID_HANDLE_VALUE) FindClose(state_->find);
}

// Works one entry ahead: it gives out the entry already held and fetches the following one. An
// error in that fetch sets Failure while this call still returns true, so Failure tells whether
// the listing was complete only once Next has returned false.
bool TFileFinder::Next(TNativeString& name) {
  if (!state_->pending) return false;
  name = state_->data.cFileName;
  state_->pending = FindNextFileW(state_->find, &state_->data) != 0;
  if (!state_->pending && GetLastError() != ERROR_NO_MORE_FILES) state_->failure = ErrorText(GetLastError());
  return true;
}

const std::string& TFileFinder::Failure() const { return state_->failure; }

// Opening a file sets up nothing for its thread on Windows.
TFileOpeningScope::TFileOpeningScope() = default;

TFileOpeningScope::~TFileOpeningScope() = default;

TReadOnlyFile::~TReadOnlyFile() { Close(); }

bool TReadOnlyFile::Open(const TNativeString& path) {
  Close();
  // FILE_SHARE_READ alone: the open fails while another process writes the
  // file, and nobody may start writing it while it is read.
  HANDLE h = CreateFileW(LongPathForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // Names such as NUL, and pipes, can be opened too, but only disk files are accepted.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return false;
  }
  handle_ = h;
  return true;
}

bool TReadOnlyFile::Open(const TFolder& folder, const TNativeString& name) {
  if (!folder.IsOpen()) {
    Close();
    return false;
  }
  // This Open runs Close, which lets go of the previous file's hold; the new hold may therefore be
  // set only afterwards.
  if (!Open(folder.state_->path + name)) return false;
  hold_ = ReadHoldFor(name);
  return true;
}

bool TReadOnlyFile::Seek(std::uint64_t offset) {
  // QuadPart is signed, so a larger offset would turn negative.
  if (!handle_ || offset > std::uint64_t(INT64_MAX)) return false;
  LARGE_INTEGER distance;
  distance.QuadPart = LONGLONG(offset);
  return SetFilePointerEx(static_cast<HANDLE>(handle_), distance, nullptr, FILE_BEGIN) != 0;
}

std::int64_t TReadOnlyFile::Read(void* buffer, std::size_t size) {
  if (!handle_) return -1;
  if (hold_) hold_->Hold();
  // ReadFile takes a 32-bit size, so one call reads at most 1 GiB: asked for 3 GiB, it returns 1
  // GiB or less. Callers go by the returned count, which is 0 at the end of the file.
  DWORD chunk = size > 0x40000000 ? 0x40000000 : DWORD(size);
  DWORD got = 0;
  if (!ReadFile(static_cast<HANDLE>(handle_), buffer, chunk, &got, nullptr)) return -1;
  return got;
}

void TReadOnlyFile::Close() {
  if (handle_) {
    CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
  }
  // The hold hears of the closing after the handle is gone. The exchange clears hold_ first, so
  // calling Close again does nothing.
  if (hold_) std::exchange(hold_, nullptr)->Closed();
}

bool IsExistingDirectory(const TNativeString& path) {
  if (path.empty()) return false;
  DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsExistingFile(const TNativeString& path) {
  if (path.empty()) return false;
  DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_DEVICE);
}

// Tells a path that is merely absent from one that could not be looked up: existing, missing and
// malformed paths give an empty text, other errors, such as denied access, their message.
std::string LookupFailure(const TNativeString& path) {
  if (path.empty() || GetFileAttributesW(LongPathForm(path).c_str()) != INVALID_FILE_ATTRIBUTES) return {};
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME) return {};
  return ErrorText(error);
}

TNativeString CurrentDirectory() {
  DWORD needed = GetCurrentDirectoryW(0, nullptr);
  // "." still names the current folder when its full path cannot be had.
  if (needed == 0) return L".";
  std::wstring buffer(needed, L'\0');
  DWORD length = GetCurrentDirectoryW(needed, buffer.data());
  if (length == 0 || length >= needed) return L".";
  buffer.resize(length);
  return buffer;
}

}  // namespace platform
