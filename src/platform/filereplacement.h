// Writing a file that takes the place of another only once it is whole.
// POSIX only: the thumbnailer, a freedesktop.org service, is its one user.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// A new file written beside a target path and renamed onto it at the end, so
// that whatever stood at the target is replaced whole or not at all: a
// reader of the target sees the old file or the new one, never a part, and
// a failure anywhere leaves the target as it was (its bytes, its inode, its
// other hard links) and removes only the new file.
//
// The new file is created exclusively in the target's folder, under a hidden
// name of its own, with the permissions a newly created file gets.
class TFileReplacement {
 public:
  TFileReplacement() = default;
  // Removes the new file unless Commit() put it in place.
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // Looks at target without opening it, and creates the new file beside it.
  // Refused: a target that is the file at keep (the same file by device and
  // inode, whether named by the same path, a hard link or a symbolic link),
  // and a target that exists and is neither a regular file nor a symbolic
  // link (a folder, a FIFO, a device, a socket), since no rename should take
  // its place. A symbolic link is itself replaced, never written through.
  // keep may be empty, and may name nothing. Gives false with Failure() set.
  bool Begin(const std::string& target, const std::string& keep);

  // Appends bytes to the new file; false with Failure() set when they could
  // not all be written (a full disk, a file-size limit).
  bool Write(const void* data, std::size_t size);

  // Closes the new file and renames it onto the target, after looking again
  // that the target is still one Begin() would take. False with Failure()
  // set; the new file is then removed.
  bool Commit();

  // Why the last step failed, in a few words ("No space left on device",
  // "it is the input file"); empty while nothing failed.
  const std::string& Failure() const { return failure_; }

 private:
  bool Fail(std::string why);
  bool Fail(int error);
  bool TargetMayBeReplaced();
  void Discard();

  std::string target_;
  std::string temporary_;
  std::string failure_;
  // The identity of the file at keep when Begin() looked, if there was one.
  bool haveKeep_ = false;
  unsigned long long keepDevice_ = 0;
  unsigned long long keepInode_ = 0;
  int fd_ = -1;
};

// Makes a write beyond the file-size limit (RLIMIT_FSIZE, `ulimit -f`)
// fail with an error the writer can report, instead of raising the signal
// that would end the process with a partial file.
void ReportFileSizeLimitAsError();

}  // namespace platform
