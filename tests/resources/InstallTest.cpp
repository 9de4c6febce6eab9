// The project installed into a staging folder as a desktop sees it: every
// file in place, the entries and the metainfo valid, the save type known to
// the MIME database and thumbnailed through the entry file managers read, the
// programs answering --help and --version without a display.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/RunProgram.h"
#include "../support/ScopedEnvironment.h"
#include "../support/TempDir.h"
#include "SaveWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAppId = "io.github.pellomar.Pellomar";
constexpr const char* kSaveType = "application/x-vorda-save";
const char* const kPrograms[] = {"pellomar", "pellomar-cli", "pellomar-thumbnailer"};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every line of text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The value of key in a desktop-entry style file, or empty.
std::string EntryValue(const fs::path& file, const std::string& key) {
  for (const std::string& line : Lines(ReadText(file)))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return {};
}

// Width and height from a PNG's header, or zeros when it is no PNG.
std::array<std::uint32_t, 2> PngSize(const fs::path& path) {
  const std::string bytes = ReadText(path);
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
    return {0, 0};
  const auto be32 = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
  };
  return {be32(16), be32(20)};
}

// Formatted manual text without the overstrikes that make bold and
// underlined letters ("h\bh", "_\bh"), every run of spaces and line breaks
// (justification, wrapping) one space.
std::string PlainText(const std::string& formatted) {
  std::string plain;
  for (const char c : formatted) {
    if (c == '\b') {
      if (!plain.empty()) plain.pop_back();
    } else if (c == ' ' || c == '\n') {
      if (plain.empty() || plain.back() != ' ') plain.push_back(' ');
    } else {
      plain.push_back(c);
    }
  }
  return plain;
}

// One staging install for all tests, with the MIME database built from the
// packages in it, as a distribution's package manager would build it.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    stage_ = new TempDir;
    install_ = RunProgram(PELLOMAR_CMAKE, {"--install", PELLOMAR_BUILD_DIR, "--prefix", Prefix().string()});
    mimeDatabase_ = RunProgram(PELLOMAR_UPDATE_MIME_DATABASE, {(Share() / "mime").string()});
  }
  static void TearDownTestSuite() {
    delete stage_;
    stage_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(install_.Status, 0) << install_.Out << install_.Err;
    ASSERT_EQ(mimeDatabase_.Status, 0) << mimeDatabase_.Err;
  }

  static fs::path Prefix() { return stage_->Path() / "usr"; }
  static fs::path Share() { return Prefix() / "share"; }

 private:
  static inline TempDir* stage_ = nullptr;
  static inline ProgramResult install_;
  static inline ProgramResult mimeDatabase_;
};

TEST_F(Installed, PutsEveryFileInPlace) {
  std::vector<std::string> files = {
      std::string("share/applications/") + kAppId + ".desktop",
      std::string("share/metainfo/") + kAppId + ".metainfo.xml",
      std::string("share/mime/packages/") + kAppId + ".xml",
      std::string("share/thumbnailers/") + kAppId + ".thumbnailer",
      std::string("share/icons/hicolor/scalable/apps/") + kAppId + ".svg",
      "share/doc/pellomar/copyright",
      "share/doc/pellomar/changelog.gz",
  };
  for (const char* size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
    files.push_back(std::string("share/icons/hicolor/") + size + "/apps/" + kAppId + ".png");
  for (const char* program : kPrograms) files.push_back(std::string("share/man/man1/") + program + ".1.gz");
  for (const std::string& file : files) EXPECT_TRUE(fs::is_regular_file(Prefix() / file)) << file;
  for (const char* program : kPrograms) {
    const fs::path path = Prefix() / "bin" / program;
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_EQ(access(path.c_str(), X_OK), 0) << path << " is not executable";
  }
}

TEST_F(Installed, DesktopEntryIsValidAndOpensSaves) {
  const fs::path entry = Share() / "applications" / (std::string(kAppId) + ".desktop");
  const ProgramResult run = RunProgram(PELLOMAR_DESKTOP_FILE_VALIDATE, {entry.string()});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out + run.Err, "") << "no hint either";
  EXPECT_EQ(EntryValue(entry, "Exec"), "pellomar %f");
  EXPECT_EQ(EntryValue(entry, "MimeType"), std::string(kSaveType) + ";");
  EXPECT_EQ(EntryValue(entry, "StartupWMClass"), "pellomar");
  for (const char* key : {"Name[de]", "Name[ru]", "Comment[de]", "Comment[ru]"})
    EXPECT_NE(EntryValue(entry, key), "") << key;
}

TEST_F(Installed, MetainfoPassesThePedanticValidation) {
  const fs::path metainfo = Share() / "metainfo" / (std::string(kAppId) + ".metainfo.xml");
  const ProgramResult run =
      RunProgram(PELLOMAR_APPSTREAMCLI, {"validate", "--pedantic", "--no-net", metainfo.string()});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  // One pedantic hint is expected: the ID has capitals, as the desktop
  // entry's name and the Wayland application ID, which must equal it, have.
  for (const std::string& line : Lines(run.Out)) {
    if (line.size() < 2 || line[1] != ':') continue;
    EXPECT_NE(line.find("cid-contains-uppercase-letter"), std::string::npos) << line;
  }
}

TEST_F(Installed, ManualPagesNameTheirProgramAndFormatWithoutWarnings) {
  for (const char* program : kPrograms) {
    const fs::path page = Share() / "man" / "man1" / (std::string(program) + ".1.gz");
    const ScopedEnvironment environment{{"LC_ALL", "C.UTF-8"}, {"MANWIDTH", "80"}};
    const ProgramResult run = RunProgram(PELLOMAR_MAN, {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", page.string()});
    EXPECT_EQ(run.Status, 0) << program;
    EXPECT_EQ(run.Err, "") << program;
    const std::string text = PlainText(run.Out);
    EXPECT_NE(text.find(std::string("NAME ") + program + " - "), std::string::npos) << program << ":\n" << text;
    EXPECT_NE(text.find("--help"), std::string::npos) << program << ":\n" << text;
  }
}

// Software centres show the screenshot from the URL the metainfo names: the
// picture must be in the repository at that place, a PNG of the size stated,
// beside the project's homepage and bug tracker.
TEST_F(Installed, MetainfoNamesAScreenshotKeptInTheRepository) {
  const std::string metainfo = ReadText(Share() / "metainfo" / (std::string(kAppId) + ".metainfo.xml"));
  const std::string repository = "https://github.com/pellomar/pellomar";
  EXPECT_NE(metainfo.find("<url type=\"homepage\">" + repository + "</url>"), std::string::npos);
  EXPECT_NE(metainfo.find("<url type=\"bugtracker\">" + repository + "/issues</url>"), std::string::npos);
  const std::string prefix = "https://raw.githubusercontent.com/pellomar/pellomar/main/";
  const std::size_t at = metainfo.find(prefix);
  ASSERT_NE(at, std::string::npos) << metainfo;
  const std::size_t end = metainfo.find('<', at);
  const fs::path picture =
      fs::path(PELLOMAR_SOURCE_DIR) / metainfo.substr(at + prefix.size(), end - at - prefix.size());
  const std::string png = ReadText(picture);
  ASSERT_GE(png.size(), 24u) << picture;
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const auto be32 = [&png](std::size_t i) {
    return std::uint32_t(std::uint8_t(png[i])) << 24 | std::uint32_t(std::uint8_t(png[i + 1])) << 16 |
           std::uint32_t(std::uint8_t(png[i + 2])) << 8 | std::uint32_t(std::uint8_t(png[i + 3]));
  };
  const std::string size = "width=\"" + std::to_string(be32(16)) + "\" height=\"" + std::to_string(be32(20)) + "\"";
  EXPECT_NE(metainfo.find(size), std::string::npos) << size;
}

// What a reader of the manual pages must find there: every usage line of the
// lister in its synopsis, every key of the viewer.
TEST_F(Installed, ManualPagesGiveEveryUsageAndEveryKey) {
  const ScopedEnvironment environment{{"LC_ALL", "C.UTF-8"}, {"MANWIDTH", "200"}};
  auto page = [this](const char* program) {
    const fs::path file = Share() / "man" / "man1" / (std::string(program) + ".1.gz");
    return PlainText(RunProgram(PELLOMAR_MAN, {"-E", "UTF-8", "-l", "-Tutf8", file.string()}).Out);
  };
  const std::string lister = page("pellomar-cli");
  const std::size_t synopsis = lister.find("SYNOPSIS"), description = lister.find("DESCRIPTION");
  ASSERT_NE(synopsis, std::string::npos);
  ASSERT_NE(description, std::string::npos);
  const std::string usage = lister.substr(synopsis, description - synopsis);
  EXPECT_NE(usage.find("pellomar-cli [--json] [--sort COLUMN]"), std::string::npos) << usage;
  EXPECT_NE(usage.find("pellomar-cli --default-folder"), std::string::npos) << usage;
  const std::string viewer = page("pellomar");
  for (const char* key : {"Alt+P", "F5", "Esc", "Ctrl+C", "Shift+F10", "Ctrl+W", "Ctrl+Q", "Tab"})
    EXPECT_NE(viewer.find(key), std::string::npos) << key << " in:\n" << viewer;
}

TEST_F(Installed, ProgramsAnswerHelpAndVersionWithoutADisplay) {
  // With no display to reach, a program that made its window first would
  // abort instead of answering.
  const ScopedEnvironment noDisplay{{"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}, {"QT_QPA_PLATFORM", {}}};
  for (const char* program : kPrograms) {
    const std::string path = (Prefix() / "bin" / program).string();
    const ProgramResult help = RunProgram(path, {"--help"});
    EXPECT_EQ(help.Status, 0) << program << ": " << help.Err;
    EXPECT_EQ(help.Out.rfind(std::string("Usage: ") + program, 0), 0u) << help.Out;
    const ProgramResult version = RunProgram(path, {"--version"});
    EXPECT_EQ(version.Status, 0) << program << ": " << version.Err;
    EXPECT_EQ(version.Out, std::string(program) + " " + PELLOMAR_VERSION + "\n");
  }
}

// The file type a GNOME desktop gives path, through xdg-mime as scripts ask,
// with the staging folder's data before the system's and dataHome as the
// user's own.
std::string FileType(const fs::path& share, const fs::path& dataHome, const fs::path& path) {
  const ScopedEnvironment environment{{"XDG_DATA_DIRS", share.string() + ":/usr/share"},
                                      {"XDG_DATA_HOME", dataHome.string()},
                                      {"XDG_CURRENT_DESKTOP", "GNOME"},
                                      {"GIO_USE_VFS", "local"},
                                      {"DISPLAY", {}},
                                      {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}};
  const ProgramResult run = RunProgram(PELLOMAR_XDG_MIME, {"query", "filetype", path.string()});
  std::string type = run.Out;
  while (!type.empty() && (type.back() == '\n' || type.back() == ' ')) type.pop_back();
  return type;
}

TEST_F(Installed, SavesHaveTheirTypeButYieldToAnotherPackageClaimingTheName) {
  TempDir work;
  const fs::path dataHome = work.Path() / "data";
  fs::create_directories(dataHome);
  const fs::path save = work.Path() / "x.save";
  savewriter::WriteFile(save, savewriter::BuildSave(savewriter::SampleSave(1, 32, 18)));
  EXPECT_EQ(FileType(Share(), dataHome, save), kSaveType);

  // Another game's type for the same name at the default weight wins: the
  // name is a weak sign, with no magic bytes behind it.
  fs::create_directories(dataHome / "mime" / "packages");
  std::ofstream(dataHome / "mime" / "packages" / "other-game.xml")
      << "<?xml version=\"1.0\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"application/x-other-game-save\"><comment>Other save</comment>"
         "<glob pattern=\"*.save\"/></mime-type>\n"
         "</mime-info>\n";
  ASSERT_EQ(RunProgram(PELLOMAR_UPDATE_MIME_DATABASE, {(dataHome / "mime").string()}).Status, 0);
  EXPECT_EQ(FileType(Share(), dataHome, save), "application/x-other-game-save");
}

TEST_F(Installed, TheThumbnailerEntryOfTheSaveTypeMakesAPngOfTheSizeAskedFor) {
  TempDir work;
  const fs::path save = work.Path() / "y.save";
  savewriter::WriteFile(save, savewriter::BuildSave(savewriter::SampleSave(2, 384, 216)));
  const std::string type = FileType(Share(), work.Path(), save);
  ASSERT_EQ(type, kSaveType);

  // As a file manager does: the entry that lists the type, its TryExec on
  // the path, its Exec with the size, input and output filled in.
  std::vector<fs::path> entries;
  for (const auto& file : fs::directory_iterator(Share() / "thumbnailers"))
    if (EntryValue(file.path(), "MimeType").find(type + ";") != std::string::npos) entries.push_back(file.path());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(ReadText(entries[0]).rfind("[Thumbnailer Entry]\n", 0), 0u);
  const fs::path tryExec = Prefix() / "bin" / EntryValue(entries[0], "TryExec");
  ASSERT_EQ(access(tryExec.c_str(), X_OK), 0) << tryExec;

  const fs::path png = work.Path() / "thumbnail.png";
  std::vector<std::string> words;
  std::istringstream exec(EntryValue(entries[0], "Exec"));
  for (std::string word; exec >> word;) {
    if (word == "%s") word = "128";
    if (word == "%i") word = save.string();
    if (word == "%o") word = png.string();
    words.push_back(word);
  }
  ASSERT_FALSE(words.empty());
  const std::string program = (Prefix() / "bin" / words.front()).string();
  const ProgramResult run = RunProgram(program, std::vector<std::string>(words.begin() + 1, words.end()));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(PngSize(png), (std::array<std::uint32_t, 2>{128, 72}));
}

}  // namespace
