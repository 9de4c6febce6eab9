#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cwchar>
#include <string>

#include "platform/files.h"

namespace platform {

struct TFileFinder::TState {
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data{};
  bool pending = false;
};

TFileFinder::TFileFinder(const TNativeString& dir, const char* extension) : state_(std::make_unique<TState>()) {
  std::wstring pattern = dir + L"*";
  for (const char* c = extension; *c; ++c) pattern += wchar_t(static_cast<unsigned char>(*c));
  state_->find = FindFirstFileW(pattern.c_str(), &state_->data);
  state_->pending = state_->find != INVALID_HANDLE_VALUE;
}

TFileFinder::~TFileFinder() {
  if (state_->find != INVALID_HANDLE_VALUE) FindClose(state_->find);
}

bool TFileFinder::Next(TNativeString& name) {
  if (!state_->pending) return false;
  name = state_->data.cFileName;
  state_->pending = FindNextFileW(state_->find, &state_->data) != 0;
  return true;
}

TReadOnlyFile::~TReadOnlyFile() { Close(); }

bool TReadOnlyFile::Open(const TNativeString& path) {
  Close();
  // FILE_SHARE_READ alone: the open fails while another process writes the
  // file, and nobody may start writing it while it is read.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return false;
  }
  handle_ = h;
  return true;
}

bool TReadOnlyFile::Seek(std::uint64_t offset) {
  if (!handle_ || offset > std::uint64_t(INT64_MAX)) return false;
  LARGE_INTEGER distance;
  distance.QuadPart = LONGLONG(offset);
  return SetFilePointerEx(static_cast<HANDLE>(handle_), distance, nullptr, FILE_BEGIN) != 0;
}

std::int64_t TReadOnlyFile::Read(void* buffer, std::size_t size) {
  if (!handle_) return -1;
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
}

bool IsExistingDirectory(const TNativeString& path) {
  if (path.empty()) return false;
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsExistingFile(const TNativeString& path) {
  if (path.empty()) return false;
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_DEVICE);
}

TNativeString CurrentDirectory() {
  DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return {};
  std::wstring buffer(needed, L'\0');
  DWORD length = GetCurrentDirectoryW(needed, buffer.data());
  if (length == 0 || length >= needed) return {};
  buffer.resize(length);
  return buffer;
}

}  // namespace platform
