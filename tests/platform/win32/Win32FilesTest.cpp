// The Windows platform layer on a real Windows file system: the folder's
// entries, opening against other handles, and the bitmaps' DIB sections.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h:
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../support/TempDir.h"
#include "SaveWriter.h"
#include "platform/bitmap.h"
#include "platform/files.h"
#include "savedata/VordaSaves.h"

namespace {

namespace fs = std::filesystem;

std::multiset<std::wstring> Names(const TVordaSaves& saves) {
  std::multiset<std::wstring> names;
  for (std::int32_t i = 0; i < saves.Count(); ++i) names.insert(saves.Items(i).FileName);
  return names;
}

TEST(Win32Files, FinderMatchesTheExtensionInAnyCaseAndListsFolders) {
  TempDir dir;
  const auto save = savewriter::BuildSave(savewriter::SampleSave(1, 4, 4));
  for (const wchar_t* name :
       {L"a.save", L"B.SAVE", L"c.Save", L"d.save.bak", L"e.sav", L"fsave", L"g.saves",
        L"\u0421\u043e\u0445\u0440\u0430\u043d\u0435\u043d\u0438\u0435.save", L"\u65e5\u672c.save"})
    savewriter::WriteFile(dir.Path() / name, save);
  fs::create_directory(dir.Path() / L"folder.save");
  TVordaSaves saves;
  saves.LoadFromDirectory(dir.Dir());
  EXPECT_EQ(Names(saves),
            (std::multiset<std::wstring>{L"a.save", L"B.SAVE", L"c.Save", L"folder.save",
                                         L"\u0421\u043e\u0445\u0440\u0430\u043d\u0435\u043d\u0438\u0435.save",
                                         L"\u65e5\u672c.save"}));
  for (std::int32_t i = 0; i < saves.Count(); ++i) {
    const TVordaSave& record = saves.Items(i);
    // The folder gives a record with its name alone; every file is read.
    EXPECT_EQ(record.Chapter, record.FileName == L"folder.save" ? 0u : 2u);
  }
}

TEST(Win32Files, MissingAndEmptyFoldersListNothing) {
  TempDir dir;
  TVordaSaves saves;
  saves.LoadFromDirectory(dir.Dir());
  EXPECT_EQ(saves.Count(), 0);
  saves.LoadFromDirectory(dir.Dir() + L"missing\\");
  EXPECT_EQ(saves.Count(), 0);
}

// Another process's handle on the file, with its access and sharing.
struct THolder {
  const wchar_t* What;
  DWORD Access;
  DWORD Share;
  bool Readable;  // whether the reader may open the file meanwhile
};

TEST(Win32Files, AFileHeldOpenForWritingIsNotRead) {
  TempDir dir;
  const fs::path path = dir.Path() / L"busy.save";
  savewriter::WriteFile(path, savewriter::BuildSave(savewriter::SampleSave(3, 4, 4)));
  const THolder holders[] = {
      {L"a writer that shares nothing", GENERIC_WRITE, 0, false},
      {L"a writer that shares reading", GENERIC_WRITE, FILE_SHARE_READ, false},
      {L"a writer that shares everything", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
       false},
      {L"a reader that shares nothing", GENERIC_READ, 0, false},
      {L"a reader that shares reading", GENERIC_READ, FILE_SHARE_READ, true},
  };
  for (const THolder& holder : holders) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(holder.What)));
    HANDLE other = CreateFileW(path.c_str(), holder.Access, holder.Share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    platform::TReadOnlyFile file;
    EXPECT_EQ(file.Open(path.native()), holder.Readable);
    file.Close();
    TVordaSaves saves;
    saves.LoadFromDirectory(dir.Dir());
    CloseHandle(other);
    ASSERT_EQ(saves.Count(), 1);
    // A file that cannot be opened gives its name alone.
    EXPECT_EQ(saves.Items(0).Chapter, holder.Readable ? 4u : 0u);
    EXPECT_EQ(saves.Items(0).Name.empty(), !holder.Readable);
  }
}

TEST(Win32Files, NobodyMayWriteWhileTheReaderHasTheFileOpen) {
  TempDir dir;
  const fs::path path = dir.Path() / L"read.save";
  savewriter::WriteFile(path, savewriter::BuildSave(savewriter::SampleSave(0, 2, 2)));
  platform::TReadOnlyFile file;
  ASSERT_TRUE(file.Open(path.native()));
  HANDLE writer =
      CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  HANDLE reader =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE) << "other readers stay welcome";
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  // A folder is no file to read.
  EXPECT_FALSE(file.Open(dir.Path().native()));
}

TEST(Win32Files, PathsLongerThanMaxPathStillWork) {
  TempDir dir;
  // Four nested folders of 80 letters each put the save's path past the 260
  // characters of MAX_PATH.
  fs::path deep = dir.Path();
  for (int i = 0; i < 4; ++i) deep /= std::wstring(80, wchar_t(L'a' + i));
  const std::wstring longDeep = L"\\\\?\\" + deep.native();
  ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + (dir.Path() / std::wstring(80, L'a')).native()).c_str(), nullptr));
  fs::path partial = dir.Path() / std::wstring(80, L'a');
  for (int i = 1; i < 4; ++i) {
    partial /= std::wstring(80, wchar_t(L'a' + i));
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + partial.native()).c_str(), nullptr));
  }
  const auto save = savewriter::BuildSave(savewriter::SampleSave(5, 4, 4));
  HANDLE out = CreateFileW((longDeep + L"\\deep.save").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(out, save.data(), DWORD(save.size()), &written, nullptr);
  CloseHandle(out);
  ASSERT_GT(deep.native().size(), std::size_t(MAX_PATH));

  EXPECT_TRUE(platform::IsExistingDirectory(deep.native()));
  TVordaSaves saves;
  saves.LoadFromDirectory(deep.native() + L"\\");
  ASSERT_EQ(saves.Count(), 1);
  EXPECT_EQ(saves.Items(0).FileName, L"deep.save");
  EXPECT_EQ(saves.Items(0).Chapter, 6u);
  // Wine and Windows remove the tree through the long form only.
  std::error_code ignored;
  fs::remove_all(fs::path(L"\\\\?\\" + (dir.Path() / std::wstring(80, L'a')).native()), ignored);
}

TEST(Win32Bitmap, MoreBitmapsLiveAtOnceThanAProcessHasGdiObjects) {
  // A folder of 100,000 small saves keeps a screenshot for every one: far
  // beyond the 10,000 GDI objects of a Windows process (some 65,000 under
  // Wine), which the bitmaps must not take.
  std::vector<std::unique_ptr<platform::TBitmap>> bitmaps;
  bitmaps.reserve(70000);
  for (int i = 0; i < 70000; ++i) {
    bitmaps.push_back(platform::TBitmap::Create(16, -9));
    ASSERT_TRUE(bitmaps.back()) << i;
    bitmaps.back()->Pixels()[0] = std::uint8_t(i);
  }
  EXPECT_EQ(bitmaps[69999]->Pixels()[0], std::uint8_t(69999));
  // Small and large alike come zero-filled.
  for (const std::int64_t dibHeight : {-3, 1080}) {
    SCOPED_TRACE(dibHeight);
    auto bitmap = platform::TBitmap::Create(1920, dibHeight);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->TopDown(), dibHeight < 0);
    const std::vector<std::uint8_t> zeros(bitmap->Size(), 0);
    EXPECT_EQ(std::memcmp(bitmap->Pixels(), zeros.data(), zeros.size()), 0);
  }
}

TEST(Win32Bitmap, TheSizesRefusedAreThoseCreateDibSectionRefuses) {
  // What the platform-neutral limits let through, CreateDIBSection itself
  // creates; just past them it refuses, so no record differs between the
  // platforms.
  const struct {
    LONG Width;
    LONG Height;
    bool Created;
  } cases[] = {
      {platform::TBitmap::kMaxWidth, -8, true},
      {1, -0x1FFFFFFF, true},
      {0x4000000, -2, false},
      {0x1FFFFFFF, -1, false},  // a row's bits do not fit 32 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Width << " x " << c.Height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = c.Width;
    info.bmiHeader.biHeight = c.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(handle != nullptr && bits != nullptr, c.Created);
    if (handle) DeleteObject(handle);
  }
}

}  // namespace
