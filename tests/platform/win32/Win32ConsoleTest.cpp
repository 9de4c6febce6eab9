// pellomar-cli.exe writing to a console of its own: the table comes out as
// characters, whatever the console's code page, and no character is broken
// where the output is cut into pieces.
#include "../../support/RunProgramWin32.h"
// After windows.h:
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../../support/TempDir.h"
#include "SaveWriter.h"

namespace {

namespace fs = std::filesystem;

// The lister's path as the build gives it, with Windows' delimiters.
std::wstring ListerPath() { return WindowsPath(PELLOMAR_CLI_PATH); }

// The console's whole screen buffer, one line a row with its trailing
// spaces dropped.
std::vector<std::wstring> ConsoleLines(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console, &info)) return {};
  std::vector<std::wstring> lines;
  std::wstring row(std::size_t(info.dwSize.X), L' ');
  for (SHORT y = 0; y < info.dwSize.Y; ++y) {
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console, row.data(), DWORD(row.size()), COORD{0, y}, &read);
    std::wstring line = row.substr(0, read);
    line.erase(line.find_last_not_of(L' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

// Names no single ANSI code page holds; so many of them that the table is
// written in several pieces, cut wherever the byte count falls.
std::wstring SaveName(int i) {
  wchar_t number[8];
  std::swprintf(number, 8, L"%03d", i);
  return L"Gr\u00f6\u00dfe \u0421\u043e\u0445\u0440\u0430\u043d\u0435\u043d\u0438\u0435 \u2116" + std::wstring(number);
}

TEST(Win32Console, TheTableShowsEveryNameAsCharactersOnAConsole) {
  TempDir dir;
  constexpr int kSaves = 300;
  for (int i = 0; i < kSaves; ++i) {
    savewriter::SaveContent save = savewriter::FullSampleSave();
    const std::wstring name = SaveName(i);
    save.Name = std::u16string(name.begin(), name.end());
    savewriter::WriteFile(dir.Path() / (L"s" + std::to_wstring(i) + L".save"), savewriter::BuildSave(save));
  }

  // A console of the test's own, wide and tall enough for the whole table,
  // under a code page that has none of the names' letters.
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  SetConsoleOutputCP(437);
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(console, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetConsoleScreenBufferSize(console, COORD{200, kSaves + 20}));
  HANDLE err = InheritableTempFile();
  HANDLE in = InheritableNullInput();

  const DWORD code = RunWithHandles(ListerPath(), {L"--sort", L"Name", dir.Path().native()}, in, console, err);
  EXPECT_EQ(code, 0u) << ReadWholeFile(err);

  const std::vector<std::wstring> lines = ConsoleLines(console);
  int found = 0;
  for (int i = 0; i < kSaves; ++i) {
    const std::wstring name = SaveName(i);
    bool shown = false;
    for (const std::wstring& line : lines) shown = shown || line.find(name) != std::wstring::npos;
    found += shown ? 1 : 0;
    EXPECT_TRUE(shown) << "save " << i;
  }
  EXPECT_EQ(found, kSaves);
  for (const std::wstring& line : lines) EXPECT_EQ(line.find(L'\uFFFD'), std::wstring::npos) << "a broken character";
  CloseHandle(console);
  CloseHandle(err);
  CloseHandle(in);
  FreeConsole();
}

}  // namespace
