// What pellomar-thumbnailer does to what stands at OUTPUT: it replaces a
// regular file or a symbolic link whole, never writes into one, refuses the
// input itself and anything that is not a regular file, and when it fails,
// leaves OUTPUT as it was and no file of its own behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "../hostile/Child.h"
#include "../hostile/HostileFolder.h"
#include "../support/TempDir.h"
#include "SaveWriter.h"
#include "platform/filereplacement.h"

namespace {

namespace fs = std::filesystem;

// Hang detector: each run takes milliseconds, and a FIFO opened for writing
// would block for ever.
constexpr double kHangLimit = 20;

// The first bytes of every PNG file.
const std::string kPngSignature = "\x89PNG\r\n\x1A\n";

// Stands at OUTPUT before a run: not a PNG, so that a replacement shows.
const std::string kOldThumbnail = "an older thumbnail";

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything a run could change about one path, without opening anything
// but a regular file.
struct Snapshot {
  bool Exists = false;
  mode_t Type = 0;
  dev_t Device = 0;
  ino_t Inode = 0;
  dev_t Rdev = 0;
  std::string LinkTarget;
  std::string Content;  // of a regular file
  bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& s, std::ostream* out) {
  if (!s.Exists) {
    *out << "{nothing}";
    return;
  }
  *out << "{type " << std::oct << s.Type << std::dec << ", inode " << s.Inode << ", link \"" << s.LinkTarget << "\", "
       << s.Content.size() << " bytes}";
}

Snapshot Take(const fs::path& path) {
  Snapshot s;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return s;
  s.Exists = true;
  s.Type = st.st_mode & S_IFMT;
  s.Device = st.st_dev;
  s.Inode = st.st_ino;
  s.Rdev = st.st_rdev;
  if (S_ISLNK(st.st_mode)) s.LinkTarget = fs::read_symlink(path).string();
  if (S_ISREG(st.st_mode)) s.Content = Bytes(path);
  return s;
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

hostile::ChildResult Thumbnail(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{PELLOMAR_THUMBNAILER_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return hostile::RunWithHangLimit(argv, kHangLimit);
}

// A save whose thumbnail at 128 pixels is some 27 KB of PNG.
void WriteSave(const fs::path& path) {
  savewriter::WriteFile(path, savewriter::BuildSave(savewriter::SampleSave(1, 384, 216)));
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Lowers the file-size limit of this process, which the thumbnailer inherits,
// for one scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::optional<rlim_t> bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    if (!bytes) return;
    rlimit lowered = saved_;
    lowered.rlim_cur = *bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    if (active_) setrlimit(RLIMIT_FSIZE, &saved_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  bool active_ = false;
};

enum class Outcome {
  kRefused,   // status 1; OUTPUT and everything else as before
  kReplaced,  // status 0; OUTPUT a new regular file holding the PNG
};

struct OutputCase {
  const char* Label;
  // Makes what stands at OUTPUT in folder, beside the save folder/in.save;
  // gives OUTPUT, and false when the system does not allow it here.
  std::function<bool(const fs::path& folder, fs::path& output)> Make;
  Outcome Expected;
  // Files besides the save that must keep their bytes and inode.
  std::vector<const char*> Untouched;
  std::optional<rlim_t> FileSizeLimit;
  const char* Message;  // a part of the error line when refused
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.Label; }

std::vector<OutputCase> OutputCases() {
  const auto existing = [](const fs::path& folder, fs::path& output) {
    output = folder / "out.png";
    WriteText(output, kOldThumbnail);
    return true;
  };
  return {
      {"the_input_itself",
       [](const fs::path& folder, fs::path& output) {
         output = folder / "in.save";
         return true;
       },
       Outcome::kRefused,
       {},
       {},
       "it is the input file"},
      {"the_input_named_another_way",
       [](const fs::path& folder, fs::path& output) {
         output = folder / "." / "in.save";
         return true;
       },
       Outcome::kRefused,
       {},
       {},
       "it is the input file"},
      {"a_hard_link_to_the_input",
       [](const fs::path& folder, fs::path& output) {
         output = folder / "out.png";
         fs::create_hard_link(folder / "in.save", output);
         return true;
       },
       Outcome::kRefused,
       {},
       {},
       "it is the input file"},
      {"a_symbolic_link_to_the_input",
       [](const fs::path& folder, fs::path& output) {
         output = folder / "out.png";
         fs::create_symlink("in.save", output);
         return true;
       },
       Outcome::kRefused,
       {},
       {},
       "it is the input file"},
      {"a_symbolic_link_to_another_file",
       [](const fs::path& folder, fs::path& output) {
         WriteText(folder / "other.png", kOldThumbnail);
         output = folder / "out.png";
         fs::create_symlink("other.png", output);
         return true;
       },
       Outcome::kReplaced,
       {"other.png"},
       {},
       ""},
      {"a_symbolic_link_to_a_device",
       [](const fs::path& folder, fs::path& output) {
         output = folder / "out.png";
         fs::create_symlink("/dev/null", output);
         return true;
       },
       Outcome::kReplaced,
       {},
       {},
       ""},
      {"a_dangling_symbolic_link",
       [](const fs::path& folder, fs::path& output) {
         output = folder / "out.png";
         fs::create_symlink("nowhere.png", output);
         return true;
       },
       Outcome::kReplaced,
       {},
       {},
       ""},
      {"a_fifo",
       [](const fs::path& folder, fs::path& output) {
         output = folder / "out.png";
         return mkfifo(output.c_str(), 0644) == 0;
       },
       Outcome::kRefused,
       {},
       {},
       "it is not a regular file"},
      {"a_device_node",
       [](const fs::path& folder, fs::path& output) {
         // The numbers of /dev/full, in a folder of the test's own: every
         // write to it fails, as on a full disk, and it must not be removed
         // for that.
         output = folder / "out.png";
         return mknod(output.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
       },
       Outcome::kRefused,
       {},
       {},
       "it is not a regular file"},
      {"a_folder",
       [](const fs::path& folder, fs::path& output) {
         output = folder / "out.png";
         return fs::create_directory(output);
       },
       Outcome::kRefused,
       {},
       {},
       "it is not a regular file"},
      {"an_existing_thumbnail", existing, Outcome::kReplaced, {}, {}, ""},
      {"an_existing_thumbnail_with_a_second_link",
       [](const fs::path& folder, fs::path& output) {
         output = folder / "out.png";
         WriteText(output, kOldThumbnail);
         fs::create_hard_link(output, folder / "second.png");
         return true;
       },
       Outcome::kReplaced,
       {"second.png"},
       {},
       ""},
      {"an_existing_thumbnail_under_a_file_size_limit", existing, Outcome::kRefused, {}, 4096, "File too large"},
      {"a_new_thumbnail_under_a_file_size_limit",
       [](const fs::path& folder, fs::path& output) {
         output = folder / "out.png";
         return true;
       },
       Outcome::kRefused,
       {},
       4096,
       "File too large"},
  };
}

class ThumbnailerOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(ThumbnailerOutput, ReplacesOutputWholeOrLeavesItAsItWas) {
  const OutputCase& c = GetParam();
  TempDir dir;
  const fs::path save = dir.Path() / "in.save";
  WriteSave(save);
  fs::path output;
  if (!c.Make(dir.Path(), output)) GTEST_SKIP() << "the system refused to make it: " << std::strerror(errno);

  const Snapshot saveBefore = Take(save);
  const Snapshot outputBefore = Take(output);
  std::vector<Snapshot> untouchedBefore;
  for (const char* name : c.Untouched) untouchedBefore.push_back(Take(dir.Path() / name));
  const std::set<std::string> namesBefore = Names(dir.Path());

  hostile::ChildResult run;
  {
    const FileSizeLimit limit(c.FileSizeLimit);
    run = Thumbnail({"-s", "128", save.string(), output.string()});
  }
  ASSERT_FALSE(run.Hung) << "still running after " << kHangLimit << " s";
  ASSERT_TRUE(run.Exited) << "ended by a signal";

  EXPECT_EQ(Take(save), saveBefore) << "the save changed";
  for (std::size_t i = 0; i < c.Untouched.size(); ++i)
    EXPECT_EQ(Take(dir.Path() / c.Untouched[i]), untouchedBefore[i]) << c.Untouched[i] << " changed";
  std::set<std::string> namesAfter = Names(dir.Path());
  if (c.Expected == Outcome::kRefused) {
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_EQ(Take(output), outputBefore) << "OUTPUT changed";
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
  } else {
    EXPECT_EQ(run.Status, 0) << run.Err;
    struct stat st {};
    ASSERT_EQ(lstat(output.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "OUTPUT is not a regular file now";
    EXPECT_EQ(Bytes(output).substr(0, kPngSignature.size()), kPngSignature);
    if (outputBefore.Exists) {
      EXPECT_NE(st.st_ino, outputBefore.Inode) << "written into OUTPUT's own inode";
    }
  }
  // OUTPUT itself is judged above; no other name may come or go.
  namesAfter.insert(output.filename().string());
  std::set<std::string> namesExpected = namesBefore;
  namesExpected.insert(output.filename().string());
  EXPECT_EQ(namesAfter, namesExpected) << "a file was left behind or removed";
}

INSTANTIATE_TEST_SUITE_P(Outputs, ThumbnailerOutput, ::testing::ValuesIn(OutputCases()),
                         [](const auto& test) { return std::string(test.param.Label); });

TEST(FileReplacement, LooksAgainAtTheTargetBeforeTheRename) {
  // What stands at the target may change while the new file is written; the
  // rename still never takes the place of the kept file or of anything but
  // a regular file or a link.
  struct Row {
    const char* Label;
    std::function<void(const fs::path& target, const fs::path& keep)> Change;
    bool Committed;
  };
  const Row rows[] = {
      {"left as it was", [](const fs::path&, const fs::path&) {}, true},
      {"removed", [](const fs::path& target, const fs::path&) { fs::remove(target); }, true},
      {"made a hard link to the kept file",
       [](const fs::path& target, const fs::path& keep) {
         fs::remove(target);
         fs::create_hard_link(keep, target);
       },
       false},
      {"made a FIFO",
       [](const fs::path& target, const fs::path&) {
         fs::remove(target);
         mkfifo(target.c_str(), 0644);
       },
       false},
  };
  for (const Row& row : rows) {
    TempDir dir;
    const fs::path keep = dir.Path() / "in.save";
    const fs::path target = dir.Path() / "out.png";
    WriteText(keep, "the save");
    WriteText(target, kOldThumbnail);
    platform::TFileReplacement file;
    ASSERT_TRUE(file.Begin(target.string(), keep.string())) << row.Label << ": " << file.Failure();
    ASSERT_TRUE(file.Write("new", 3)) << row.Label;
    row.Change(target, keep);
    const Snapshot before = Take(target);
    EXPECT_EQ(file.Commit(), row.Committed) << row.Label << ": " << file.Failure();
    if (row.Committed) {
      EXPECT_EQ(Bytes(target), "new") << row.Label;
    } else {
      EXPECT_EQ(Take(target), before) << row.Label;
    }
    EXPECT_EQ(Bytes(keep), "the save") << row.Label;
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"in.save", "out.png"})) << row.Label;
  }
}

// Makes this test process (and so the thumbnailer it starts) a mount
// namespace of its own, as root or as root of a user namespace of its own.
bool OwnMountNamespace() {
  if (unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    WriteText("/proc/self/setgroups", "deny");
    WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  }
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

TEST(ThumbnailerOutputOnAFullDisk, LeavesTheThumbnailThereAsItWas) {
  // A file system of 64 KiB of the test's own, filled to its last block
  // after an existing thumbnail: the new PNG cannot be written.
  TempDir dir;
  const fs::path save = dir.Path() / "in.save";
  WriteSave(save);
  const fs::path disk = dir.Path() / "disk";
  fs::create_directory(disk);
  if (!OwnMountNamespace() || mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
  struct Unmount {
    const fs::path& Disk;
    ~Unmount() { umount2(Disk.c_str(), MNT_DETACH); }
  } unmount{disk};
  const fs::path output = disk / "out.png";
  WriteText(output, kOldThumbnail);
  {
    const int fill = open((disk / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fill, 0);
    const std::string block(4096, 'x');
    while (write(fill, block.data(), block.size()) > 0) {
    }
    const int error = errno;
    close(fill);
    ASSERT_EQ(error, ENOSPC);
  }
  const Snapshot before = Take(output);
  const std::set<std::string> names = Names(disk);

  const hostile::ChildResult run = Thumbnail({"-s", "128", save.string(), output.string()});
  ASSERT_TRUE(run.Exited);
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_NE(run.Err.find("No space left on device"), std::string::npos) << run.Err;
  EXPECT_EQ(Take(output), before);
  EXPECT_EQ(Names(disk), names);
}

}  // namespace
