// pellomar-cli.exe started through CreateProcessW, as a console or a script
// on Windows starts it.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h:
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../../support/RunProgramWin32.h"
#include "../../support/TempDir.h"
#include "SaveWriter.h"
#include "platform/utf8.h"

namespace {

namespace fs = std::filesystem;

// The lister's path as the build gives it, with Windows' delimiters.
std::wstring ListerPath() { return WindowsPath(PELLOMAR_CLI_PATH); }

TWin32ProgramResult Lister(const std::vector<std::wstring>& args, const std::wstring& cwd = {}) {
  return RunWin32Program(ListerPath(), args, cwd);
}

std::string Utf8(const std::wstring& text) { return platform::ToUtf8(std::u16string(text.begin(), text.end())); }

// A folder whose name no single ANSI code page holds: it reaches the lister
// whole only through the wide command line.
const wchar_t* const kFolderName = L"\u0421\u043e\u0445\u0440\u0430\u043d\u0435\u043d\u0438\u044f \u65e5\u672c";

TEST(Win32Lister, JsonOfAFolderNamedInAnyScriptEndsLinesInLf) {
  TempDir dir;
  const fs::path folder = dir.Path() / kFolderName;
  fs::create_directory(folder);
  savewriter::SaveContent good = savewriter::SampleSave(2, 5, -3);
  good.World = "Caf\xE9";  // Windows-1252 e acute
  savewriter::WriteFile(folder / L"\u00e9t\u00e9.save", savewriter::BuildSave(good));
  savewriter::WriteFile(folder / L"short.save", savewriter::Bytes(10, 1));

  const TWin32ProgramResult run = Lister({L"--json", folder.native()});
  ASSERT_EQ(run.Status, 0u) << run.Err;
  EXPECT_EQ(run.Out.find('\r'), std::string::npos);
  const nlohmann::json list = nlohmann::json::parse(run.Out);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].at("file"), "\xC3\xA9t\xC3\xA9.save");
  EXPECT_EQ(list[0].at("world"), "Caf\xC3\xA9");
  EXPECT_EQ(list[0].at("chapter"), 3);
  EXPECT_EQ(list[0].at("screenshot").at("width"), 5);
  EXPECT_EQ(list[0].at("screenshot").at("height"), -3);
  EXPECT_EQ(list[1].at("file"), "short.save");
  EXPECT_EQ(list[1].at("chapter"), 0);
  EXPECT_TRUE(list[1].at("screenshot").is_null());

  // A save named by itself lists alone, under its own name: the same record.
  const TWin32ProgramResult one = Lister({L"--json", (folder / L"\u00e9t\u00e9.save").native()});
  ASSERT_EQ(one.Status, 0u) << one.Err;
  const nlohmann::json single = nlohmann::json::parse(one.Out);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0], list[0]);
}

TEST(Win32Lister, TheTableEndsItsLinesAsWindowsTextFilesDo) {
  TempDir dir;
  savewriter::WriteFile(dir.Path() / L"a.save", savewriter::BuildSave(savewriter::SampleSave(0, 2, 2)));
  // A relative folder, from the current directory the lister starts in.
  const TWin32ProgramResult run = Lister({L"."}, dir.Path().native());
  ASSERT_EQ(run.Status, 0u) << run.Err;
  ASSERT_GE(run.Out.size(), 2u);
  EXPECT_EQ(run.Out.rfind("File ", 0), 0u) << run.Out;
  std::size_t lines = 0;
  for (std::size_t at = run.Out.find('\n'); at != std::string::npos; at = run.Out.find('\n', at + 1)) {
    ++lines;
    EXPECT_EQ(run.Out[at - 1], '\r') << "line " << lines;
  }
  EXPECT_EQ(lines, 2u);
  EXPECT_NE(run.Out.find("\r\na.save "), std::string::npos) << run.Out;
}

TEST(Win32Lister, ExitCodesAndMessagesAreThoseOfLinux) {
  TempDir dir;
  const fs::path missing = dir.Path() / kFolderName;
  const TWin32ProgramResult notFolder = Lister({missing.native()});
  EXPECT_EQ(notFolder.Status, 2u);
  EXPECT_TRUE(notFolder.Out.empty());
  // The name in UTF-8, whole.
  EXPECT_NE(notFolder.Err.find("pellomar-cli: not a folder or a file: " + Utf8(missing.native())), std::string::npos)
      << notFolder.Err;

  const TWin32ProgramResult unknown = Lister({L"--frobnicate"});
  EXPECT_EQ(unknown.Status, 2u);
  EXPECT_NE(unknown.Err.find("unknown option: --frobnicate"), std::string::npos) << unknown.Err;
  // A slash starts no option on Windows either: it names a folder.
  const TWin32ProgramResult slash = Lister({L"/json"});
  EXPECT_EQ(slash.Status, 2u);
  EXPECT_NE(slash.Err.find("not a folder or a file: /json"), std::string::npos) << slash.Err;

  const TWin32ProgramResult version = Lister({L"--version"});
  EXPECT_EQ(version.Status, 0u);
  EXPECT_EQ(version.Out.rfind("pellomar-cli ", 0), 0u) << version.Out;
}

}  // namespace
