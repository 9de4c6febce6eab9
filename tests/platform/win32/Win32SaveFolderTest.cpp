// The game's save folder under the user's Saved Games and Documents folders,
// as the shell names them. scripts/test-windows runs this in a Wine prefix of
// its own, whose user folders are folders of the prefix.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h:
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "savedata/DefaultSavePath.h"

namespace {

namespace fs = std::filesystem;

fs::path SavedGames() {
  // FOLDERID_SavedGames.
  const GUID id = {0x4C5C32FF, 0xBB9D, 0x43B0, {0xB5, 0xB4, 0x2D, 0x72, 0xE5, 0x4E, 0xAA, 0xA4}};
  PWSTR path = nullptr;
  fs::path result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0x4000, nullptr, &path)) && path) result = path;
  CoTaskMemFree(path);
  return result;
}

fs::path Documents() {
  wchar_t buffer[MAX_PATH + 1] = {};
  return SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_PERSONAL, FALSE) ? fs::path(buffer) : fs::path();
}

class Win32SaveFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SavedGames();
    documents_ = Documents();
    ASSERT_FALSE(saved_.empty());
    ASSERT_FALSE(documents_.empty());
    for (const fs::path& base : {saved_, documents_})
      for (const char* game : {"Vorda", "VordaDemo"})
        if (fs::exists(base / game)) GTEST_SKIP() << "a game folder of the user's own exists: " << (base / game);
  }
  void TearDown() override {
    std::error_code ignored;
    for (const fs::path& folder : made_) fs::remove_all(folder, ignored);
  }
  void Make(const fs::path& base, const char* game) {
    fs::create_directories(base / game / "SaveGames");
    made_.push_back(base / game);
  }
  static std::wstring Expected(const fs::path& base, const char* game) { return (base / game / "SaveGames").native(); }

  fs::path saved_, documents_;
  std::vector<fs::path> made_;
};

// One test, since the folders are the user's, shared by every process.
TEST_F(Win32SaveFolder, SavedGamesBeforeDocumentsAndTheFullGameBeforeTheDemo) {
  platform::TNativeString path;
  EXPECT_FALSE(FindDefaultSavePath(path));

  Make(documents_, "VordaDemo");
  ASSERT_TRUE(FindDefaultSavePath(path));
  EXPECT_EQ(path, Expected(documents_, "VordaDemo"));

  Make(documents_, "Vorda");
  ASSERT_TRUE(FindDefaultSavePath(path));
  EXPECT_EQ(path, Expected(documents_, "Vorda"));

  Make(saved_, "VordaDemo");
  ASSERT_TRUE(FindDefaultSavePath(path));
  EXPECT_EQ(path, Expected(saved_, "VordaDemo"));

  Make(saved_, "Vorda");
  ASSERT_TRUE(FindDefaultSavePath(path));
  EXPECT_EQ(path, Expected(saved_, "Vorda"));
}

}  // namespace
