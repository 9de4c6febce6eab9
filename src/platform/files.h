// TFolder enumeration and read-only file access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/native.h"

namespace platform {

// A folder held open while its entries are listed and read. Entries are
// listed and opened through it rather than through a path of folder and
// name, so that every depth the file system allows can be read.
class TFolder {
 public:
  // Opens the folder at path; a relative path starts at the current
  // directory, an empty one is the current directory. A path too long to be
  // handed to the system whole is followed one folder at a time.
  explicit TFolder(const TNativeString& path);
  ~TFolder();
  TFolder(const TFolder&) = delete;
  TFolder& operator=(const TFolder&) = delete;

  bool IsOpen() const;
  // Why the folder could not be opened, in the system's words; empty when it
  // could.
  const std::string& Failure() const;

 private:
  friend class TFileFinder;
  friend class TReadOnlyFile;
  struct TState;
  std::unique_ptr<TState> state_;
};

// Walks the entries of one folder whose names end in an extension, compared
// without regard to letter case as the Windows wildcard "*.ext" does, in the
// order the file system returns them. Directories are listed like files.
// A folder that does not exist or cannot be read lists nothing, and says why.
class TFileFinder {
 public:
  // extension includes its dot (".save"). The folder must outlive the finder.
  TFileFinder(const TFolder& folder, const char* extension);
  // The same for the folder at dir, held by the finder.
  TFileFinder(const TNativeString& dir, const char* extension);
  ~TFileFinder();
  TFileFinder(const TFileFinder&) = delete;
  TFileFinder& operator=(const TFileFinder&) = delete;

  // The next matching entry name (no directory part); false at the end.
  bool Next(TNativeString& name);

  // Why the folder could not be opened or listed to its end, in the system's
  // words; empty while it could.
  const std::string& Failure() const;

 private:
  // The finder of folder, which it then holds.
  TFileFinder(std::unique_ptr<TFolder> folder, const char* extension);

  struct TState;
  std::unique_ptr<TFolder> owned_;  // the folder, when the finder opened it
  std::unique_ptr<TState> state_;
};

// Anything the save reader can pull bytes from.
class TByteSource {
 public:
  virtual ~TByteSource() = default;
  // Reads up to size bytes; gives the count read, 0 at the end, -1 on error.
  virtual std::int64_t Read(void* buffer, std::size_t size) = 0;
};

// A source that can also be positioned: a whole save file, whose header
// gives the place its compressed body starts at.
class TSeekableSource : public TByteSource {
 public:
  // Positions the next read offset bytes from the start; false on failure.
  virtual bool Seek(std::uint64_t offset) = 0;
};

// Bytes already in memory, read from the start; the memory must outlive it.
class TMemorySource final : public TByteSource {
 public:
  TMemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::int64_t Read(void* buffer, std::size_t size) override;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

// While one lives, the files this thread opens cost less to open: what each
// opening would set up for the thread and undo again is set up once for the
// scope, for a thread that opens many files in a row, as a folder load's
// workers do. Scopes nest; each belongs to the thread that made it.
class TFileOpeningScope {
 public:
  TFileOpeningScope();
  ~TFileOpeningScope();
  TFileOpeningScope(const TFileOpeningScope&) = delete;
  TFileOpeningScope& operator=(const TFileOpeningScope&) = delete;
};

// A stand-in for a file system that stops answering, for tests: while one is
// set (SetReadHold), each TReadOnlyFile opened through a folder under a name
// it Chooses calls Hold before every read and Closed once it is closed, on
// the thread reading it. Hold may keep that thread for as long as it likes,
// as a read of a dead network share does. It must outlive every file it
// chose.
class TReadHold {
 public:
  virtual bool Chooses(const TNativeString& name) = 0;
  virtual void Hold() = 0;
  virtual void Closed() = 0;

 protected:
  ~TReadHold() = default;
};

// Sets the hold for files opened from now on; null (the default) for none.
void SetReadHold(TReadHold* hold);
// The hold set that chooses name, or null; for the file layer's Open.
TReadHold* ReadHoldFor(const TNativeString& name);

// A file opened for reading only. Opening never blocks and never creates,
// truncates or locks anything: it succeeds only for a regular file that no
// other process is known to hold open for writing.
class TReadOnlyFile final : public TSeekableSource {
 public:
  TReadOnlyFile() = default;
  ~TReadOnlyFile() override;
  TReadOnlyFile(const TReadOnlyFile&) = delete;
  TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;

  bool Open(const TNativeString& path);
  // Opens the entry name of folder, as Open does with a path.
  bool Open(const TFolder& folder, const TNativeString& name);
  bool Seek(std::uint64_t offset) override;
  std::int64_t Read(void* buffer, std::size_t size) override;
  void Close();

 private:
  TReadHold* hold_ = nullptr;  // the test hold that chose this file, if any
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

// Whether path names an existing directory (following symbolic links).
bool IsExistingDirectory(const TNativeString& path);

// Whether path names an existing file that is no directory (following
// symbolic links); on POSIX systems only a regular file counts, not a
// device, FIFO or socket.
bool IsExistingFile(const TNativeString& path);

// Why path cannot be looked at, in the system's words, when something other
// than its absence stops it: no permission to search a folder on the way, a
// loop of symbolic links. Empty when it exists, and when it (or a folder on
// the way) does not.
std::string LookupFailure(const TNativeString& path);

// The process's current directory; "." when its name cannot be had or is too
// long to be handed to the system as one path.
TNativeString CurrentDirectory();

}  // namespace platform
