// What the Windows programs carry: their version, manifest and icon, read
// back from the built files as Windows reads them.
#include <windows.h>
// After windows.h:
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the resources of three built programs, listed in a table whose rows each become one
// parameter of the fixture. For every row, one test asks the version API about the file on disk,
// and the other maps the file as data and reads its manifest and icon group. The tests share only
// that constant table, so they can run in any order.
struct TProgram {
  const wchar_t* Path;
  const wchar_t* FileName;
  const wchar_t* Description;
  // False requires the manifest to be absent; it does not skip the check.
  bool Manifest;
};

const TProgram kPrograms[] = {
    {PELLOMAR_WINDOW_PATH, L"pellomar.exe", L"Pellomar", true},
    {PELLOMAR_CLI_PATH, L"pellomar-cli.exe", L"Pellomar save lister", true},
    {PELLOMAR_THUMBNAILS_PATH, L"pellomar-thumbnails.dll", L"Pellomar save thumbnails", false},
};

// LoadLibraryExW needs backslashes in a path, while the built path may have forward slashes.
std::wstring NativePath(const wchar_t* built) {
  std::wstring path = built;
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

class Win32Resources : public ::testing::TestWithParam<TProgram> {};

TEST_P(Win32Resources, VersionFileDescriptionAndFileVersion) {
  const std::wstring path = NativePath(GetParam().Path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  // Zero means no version data could be found, so stop before querying an empty buffer.
  ASSERT_GT(size, 0u);
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
  // VerQueryValueW returns pointers into info, so nothing is freed and info must outlive them.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0u);
  EXPECT_EQ(fixed->dwFileVersionLS, 4u);  // 0.0.0.4
  const struct {
    const wchar_t* Name;
    const wchar_t* Expected;
  } texts[] = {{L"FileDescription", GetParam().Description},
               {L"FileVersion", L"0.0.0.4"},
               {L"OriginalFilename", GetParam().FileName},
               {L"CompanyName", L"Pellomar developers"}};
  for (const auto& t : texts) {
    wchar_t* value = nullptr;
    // The block's name is its language and code page in hex; texts stored under another pair are
    // not found.
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + t.Name;
    ASSERT_TRUE(VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)) << t.Expected;
    EXPECT_EQ(std::wstring(value), t.Expected);
  }
}

TEST_P(Win32Resources, ManifestAndIcon) {
  // Mapped as data, the DLL's entry point does not run.
  HMODULE program = LoadLibraryExW(NativePath(GetParam().Path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(program);
  HRSRC manifest = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_EQ(manifest != nullptr, GetParam().Manifest);
  if (manifest) {
    const char* text = static_cast<const char*>(LockResource(LoadResource(program, manifest)));
    // A resource has no terminating null, so its length must be passed.
    const std::string xml(text, SizeofResource(program, manifest));
    const char* const parts[] = {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                                 "level=\"asInvoker\" uiAccess=\"false\"", "PerMonitorV2"};
    for (const char* part : parts) EXPECT_NE(xml.find(part), std::string::npos) << part;
  }

  // The icon group's first picture is 16 x 16 in 16 colours; larger ones follow.
  HRSRC group = FindResourceW(program, L"IDI_ICON1", MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
  ASSERT_TRUE(group);
  const BYTE* directory = static_cast<const BYTE*>(LockResource(LoadResource(program, group)));
  // Three WORDs lead the directory, the count last; 14-byte entries follow from offset 6.
  const WORD count = *reinterpret_cast<const WORD*>(directory + 4);
  ASSERT_GE(count, 1);
  const BYTE* first = directory + 6;  // width, height, colours, reserved, planes, bits, ...
  EXPECT_EQ(first[0], 16);
  EXPECT_EQ(first[1], 16);
  EXPECT_EQ(first[2], 16);
  EXPECT_EQ(*reinterpret_cast<const WORD*>(first + 6), 4);
  bool large = false;
  // The second entry's width is at 6 + 14 = 20.
  for (WORD i = 1; i < count; ++i) large = large || directory[6 + 14 * i] == 0;  // 256 is written as 0
  EXPECT_TRUE(large);
  FreeLibrary(program);
}

// Test names allow no dots or hyphens, so the index serves instead of the file name.
INSTANTIATE_TEST_SUITE_P(Programs, Win32Resources, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<TProgram>& info) { return std::to_string(info.index); });

}  // namespace
