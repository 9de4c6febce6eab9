// Folder enumeration and read-only file access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/native.h"

namespace platform {

// Walks the entries of one folder whose names end in an extension, compared
// without regard to letter case as the Windows wildcard "*.ext" does, in the
// order the file system returns them. Directories are listed like files.
// A folder that does not exist or cannot be read lists nothing.
class FileFinder {
 public:
  // dir must end with a path delimiter; extension includes its dot (".save").
  FileFinder(const NativeString& dir, const char* extension);
  ~FileFinder();
  FileFinder(const FileFinder&) = delete;
  FileFinder& operator=(const FileFinder&) = delete;

  // The next matching entry name (no directory part); false at the end.
  bool Next(NativeString& name);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Anything the save reader can pull bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to size bytes; gives the count read, 0 at the end, -1 on error.
  virtual std::int64_t Read(void* buffer, std::size_t size) = 0;
};

// Bytes already in memory, read from the start; the memory must outlive it.
class MemorySource final : public ByteSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::int64_t Read(void* buffer, std::size_t size) override;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

// A file opened for reading only. Opening never blocks and never creates,
// truncates or locks anything: it succeeds only for a regular file that no
// other process is known to hold open for writing.
class ReadOnlyFile final : public ByteSource {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile() override;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool Open(const NativeString& path);
  bool Seek(std::uint64_t offset);
  std::int64_t Read(void* buffer, std::size_t size) override;
  void Close();

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

// Whether path names an existing directory (following symbolic links).
bool IsExistingDirectory(const NativeString& path);

// The process's current directory, or an empty text when it cannot be had.
NativeString CurrentDirectory();

}  // namespace platform
