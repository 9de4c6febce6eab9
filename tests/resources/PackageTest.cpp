// The Debian package `cpack -G DEB` builds: its control fields, its files,
// and lintian's verdict.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../support/RunProgram.h"
#include "../support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// One package for all tests.
class DebianPackage : public ::testing::Test {
 protected:
  // The package is built once, before the first test. Its results are static because gtest makes a
  // new fixture object for every test, which would otherwise start with nothing.
  static void SetUpTestSuite() {
    folder_ = new TempDir;
    cpack_ =
        RunProgram(PELLOMAR_CPACK, {"-G", "DEB", "--config", std::string(PELLOMAR_BUILD_DIR) + "/CPackConfig.cmake",
                                    "-B", folder_->Path().string()});
    // package_ stays empty when cpack leaves no .deb at the top of the folder, and SetUp turns
    // that into a failure.
    for (const auto& entry : fs::directory_iterator(folder_->Path()))
      if (entry.path().extension() == ".deb") package_ = entry.path().string();
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  // A fatal failure here keeps gtest from running the test body, so the tests may use package_
  // without checking it. The output of cpack goes into the message to show why the build failed.
  void SetUp() override { ASSERT_FALSE(package_.empty()) << cpack_.Out << cpack_.Err; }

  // Only newlines at the end are stripped, so the inner line breaks of a multi-line value such as
  // Description survive.
  static std::string Field(const std::string& name) {
    std::string value = RunProgram(PELLOMAR_DPKG_DEB, {"--field", package_, name}).Out;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  static inline TempDir* folder_ = nullptr;
  static inline ProgramResult cpack_;
  static inline std::string package_;
};

TEST_F(DebianPackage, CarriesTheFullVersionAndWhatTheProgramsNeed) {
  // The name is joined from adjacent literals, so PELLOMAR_VERSION must be a string literal. A
  // version of "1.2" would give pellomar_1.2_amd64.deb.
  EXPECT_EQ(fs::path(package_).filename(), "pellomar_" PELLOMAR_VERSION "_amd64.deb");
  EXPECT_EQ(Field("Package"), "pellomar");
  EXPECT_EQ(Field("Version"), PELLOMAR_VERSION);
  const std::string depends = Field("Depends");
  // The libraries the programs link, and the platform plugins Qt loads.
  for (const char* package : {"libqt6widgets6", "libqt6core6", "libpng16-16", "zlib1g", "qt6-qpa-plugins"})
    EXPECT_NE(depends.find(package), std::string::npos) << package << " missing from " << depends;
  EXPECT_EQ(Field("Recommends"), "qt6-wayland, qt6-translations-l10n");
  // A synopsis, then an extended description.
  const std::string description = Field("Description");
  EXPECT_GT(description.find('\n'), 0u);
  // The difference counts the newline itself: with the newline at position 40, the whole text must
  // be at least 241 characters long.
  EXPECT_GT(description.size() - description.find('\n'), 200u) << description;
}

TEST_F(DebianPackage, HoldsTheProgramsManualPagesAndDebianFiles) {
  const std::string contents = RunProgram(PELLOMAR_DPKG_DEB, {"--contents", package_}).Out;
  // Each path is searched with the newline that ends its line. Without it, ./usr/bin/pellomar
  // would also be found inside ./usr/bin/pellomar-cli.
  for (const char* file :
       {"./usr/bin/pellomar", "./usr/bin/pellomar-cli", "./usr/bin/pellomar-thumbnailer",
        "./usr/share/man/man1/pellomar.1.gz", "./usr/share/man/man1/pellomar-cli.1.gz",
        "./usr/share/man/man1/pellomar-thumbnailer.1.gz", "./usr/share/doc/pellomar/copyright",
        "./usr/share/doc/pellomar/changelog.gz", "./usr/share/mime/packages/io.github.pellomar.Pellomar.xml",
        "./usr/share/thumbnailers/io.github.pellomar.Pellomar.thumbnailer",
        "./usr/share/applications/io.github.pellomar.Pellomar.desktop",
        "./usr/share/metainfo/io.github.pellomar.Pellomar.metainfo.xml"})
    EXPECT_NE(contents.find(std::string(file) + "\n"), std::string::npos) << file;
}

TEST_F(DebianPackage, LintianFindsNoErrorAndNoWarning) {
  // Information tags (I:) are hints; errors (E:) and warnings (W:) are not
  // to be left.
  const ProgramResult run = RunProgram(PELLOMAR_LINTIAN, {"--no-tag-display-limit", package_});
  std::istringstream lines(run.Out);
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 looks only at the start of the line, so an E: further along does not
    // count.
    EXPECT_NE(line.rfind("E:", 0), 0u) << line;
    EXPECT_NE(line.rfind("W:", 0), 0u) << line;
  }
  std::printf("%s", run.Out.c_str());
}

}  // namespace
