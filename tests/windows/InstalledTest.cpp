// Pellomar as its installer leaves it in a Wine prefix of the test's own:
// the files, the Start-menu entry, the uninstall entry and the association
// keys; then a save opened through the shell and the thumbnail handler found
// and created as Explorer finds and creates it. Run by
// scripts/test-windows-installer between the silent installation and the
// silent removal, once in a prefix where no program has .save and once where
// another game's saves have it (PELLOMAR_TEST_SAVE_OWNER names that game's
// ProgID, and only the Installed tests run); the thumbnails go to PELLOMAR_TEST_THUMBNAILS as PPM files
// for the comparison with the Linux thumbnailer's PNGs.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h:
#include <gtest/gtest.h>
#include <objbase.h>
#include <propsys.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <thumbcache.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tests compare this text with registry values character by character, so the braces and the
// letter case must be those the installer writes.
const wchar_t* const kClsid = L"{55D9D130-E310-4F4B-A4B2-398977EB3381}";
// A subkey relative to an extension's or a ProgID's key; its default value is the class ID of the
// thumbnail handler.
const wchar_t* const kThumbnailHandler = L"ShellEx\\{e357fccd-a995-4576-b01f-234630154e96}";

// An unset variable and an empty one both come back as an empty string, so callers need only test
// empty().
std::wstring Environment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value ? value : L"";
}

// On failure the result is an empty string. The path is copied before its buffer goes back to COM,
// and CoTaskMemFree accepts null, so one call serves both outcomes.
std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

// No trailing backslash: callers add their own, and the InstallLocation value is compared with
// exactly this text.
std::wstring InstallFolder() { return KnownFolder(FOLDERID_LocalAppData) + L"\\Programs\\Pellomar"; }

// A string value, or "(none)" when the key or the value is missing.
std::wstring Value(HKEY root, const std::wstring& key, const wchar_t* name) {
  // Room for 2048 UTF-16 units. A longer value makes the call below fail and so reads as "(none)".
  wchar_t data[2048];
  DWORD size = sizeof data;
  DWORD type = 0;
  // RRF_NOEXPAND returns a string with environment variables as it was stored, not with them
  // filled in. A null name reads the key's default value.
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size) != ERROR_SUCCESS)
    return L"(none)";
  // Numbers become decimal text, so one table of expected strings covers both kinds: a DWORD 1 and
  // the string "1" both read as "1".
  if (type == REG_DWORD) return std::to_wstring(*reinterpret_cast<DWORD*>(data));
  // Kept apart from an empty string and from "(none)", because an OpenWithProgids entry is a value
  // whose name alone matters.
  if (type == REG_NONE) return L"(REG_NONE)";
  // size counts bytes, the terminator included. The string "ab" gives 6 bytes, hence 3 units;
  // going through c_str() ends the result at the first null and leaves 2.
  return std::wstring(data, size / sizeof(wchar_t)).c_str();
}

// Keeps COM initialized on the test thread for the whole suite, as a single-threaded apartment.
// The shell link and the thumbnail handler are both created in it.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  static void TearDownTestSuite() { CoUninitialize(); }
};

TEST_F(Installed, TheFilesAreInTheUsersProgramsFolderAndNothingElse) {
  std::set<std::wstring> names;
  // Not recursive, but a subfolder's own name would be counted. A missing folder throws, which
  // also fails the test.
  for (const auto& entry : fs::directory_iterator(InstallFolder())) names.insert(entry.path().filename().native());
  // Comparing whole sets catches a missing file as well as an extra one, in whatever order the
  // folder is listed.
  const std::set<std::wstring> expected = {L"LICENSE.txt",      L"README.txt",
                                           L"pellomar-cli.exe", L"pellomar-thumbnails.dll",
                                           L"pellomar.exe",     L"uninstall.exe"};
  EXPECT_EQ(names, expected);
}

TEST_F(Installed, TheStartMenuEntryStartsTheWindow) {
  const std::wstring link = KnownFolder(FOLDERID_Programs) + L"\\Pellomar.lnk";
  IShellLinkW* shellLink = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                             reinterpret_cast<void**>(&shellLink)),
            S_OK);
  IPersistFile* file = nullptr;
  ASSERT_EQ(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
  // The link object exists without any file behind it; this is the step that proves the Start-menu
  // entry is there.
  ASSERT_EQ(file->Load(link.c_str(), STGM_READ), S_OK) << "no " << fs::path(link).string();
  wchar_t target[MAX_PATH] = L"";
  // Compared with S_OK instead of tested with SUCCEEDED, because GetPath reports a link without a
  // path as S_FALSE, which counts as success.
  EXPECT_EQ(shellLink->GetPath(target, MAX_PATH, nullptr, 0), S_OK);
  EXPECT_EQ(std::wstring(target), InstallFolder() + L"\\pellomar.exe");
  file->Release();
  shellLink->Release();
}

// Key and Name are borrowed, so strings built at run time must outlive the call to ExpectValues.
// Expected owns its text, since many values are put together from the installation folder.
struct KeyCase {
  const wchar_t* Key;
  const wchar_t* Name;  // null: the key's default value
  std::wstring Expected;
};

// EXPECT rather than ASSERT lets one run report every wrong value. The message names key and value
// because all cases fail on the same source line. An Expected of "(none)" demands that the value
// be absent.
void ExpectValues(HKEY root, const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    EXPECT_EQ(Value(root, c.Key, c.Name), c.Expected)
        << fs::path(c.Key).string() << " " << (c.Name ? fs::path(c.Name).string() : "(default)");
  }
}

TEST_F(Installed, TheUninstallEntryNamesTheProgramItsVersionAndItsRemoval) {
  const std::wstring folder = InstallFolder();
  const wchar_t* const key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pellomar";
  ExpectValues(HKEY_CURRENT_USER, {
                                      {key, L"DisplayName", L"Pellomar"},
                                      {key, L"DisplayIcon", folder + L"\\pellomar.exe,0"},
                                      {key, L"DisplayVersion", L"0.0.0.4"},
                                      {key, L"Publisher", L"Pellomar developers"},
                                      {key, L"InstallLocation", folder},
                                      {key, L"UninstallString", L"\"" + folder + L"\\uninstall.exe\""},
                                      {key, L"QuietUninstallString", L"\"" + folder + L"\\uninstall.exe\" /S"},
                                      {key, L"NoModify", L"1"},
                                      {key, L"NoRepair", L"1"},
                                  });
  EXPECT_NE(Value(HKEY_CURRENT_USER, key, L"EstimatedSize"), L"0");
  // The same key under the machine's root must be missing, as the installation belongs to one
  // user.
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, key, L"DisplayName"), L"(none)") << "for the user only";
}

TEST_F(Installed, SavesBelongToPellomarWhereTheyBelongedToNoProgram) {
  const std::wstring folder = InstallFolder();
  // The program that had .save before the installation, if any, keeps it.
  const std::wstring owner = Environment(L"PELLOMAR_TEST_SAVE_OWNER").empty()
                                 ? L"Pellomar.VordaSave"
                                 : Environment(L"PELLOMAR_TEST_SAVE_OWNER");
  // The quotes around %1 keep a path with spaces together as one argument.
  // OpeningASaveStartsTheWindowWithThatSave checks this same command after the shell has filled it
  // in.
  const std::wstring open = L"\"" + folder + L"\\pellomar.exe\" \"%1\"";
  const std::wstring icon = folder + L"\\pellomar.exe,0";
  const std::wstring progIdHandler = std::wstring(L"Software\\Classes\\Pellomar.VordaSave\\") + kThumbnailHandler;
  const std::wstring extensionHandler = std::wstring(L"Software\\Classes\\.save\\") + kThumbnailHandler;
  const std::wstring server = std::wstring(L"Software\\Classes\\CLSID\\") + kClsid + L"\\InprocServer32";
  const std::wstring clsidKey = std::wstring(L"Software\\Classes\\CLSID\\") + kClsid;
  // Only the default value of .save depends on the owner. The OpenWithProgids entry, the handler
  // under .save and Pellomar's own ProgID are expected in both kinds of prefix.
  // DisableProcessIsolation must be absent, so that Explorer may keep the handler in a separate
  // process.
  ExpectValues(HKEY_CURRENT_USER,
               {
                   {L"Software\\Classes\\Pellomar.VordaSave", nullptr, L"Vorda save game"},
                   {L"Software\\Classes\\Pellomar.VordaSave", L"FriendlyTypeName", L"Vorda save game"},
                   {L"Software\\Classes\\Pellomar.VordaSave\\DefaultIcon", nullptr, icon},
                   {L"Software\\Classes\\Pellomar.VordaSave\\shell\\open\\command", nullptr, open},
                   {progIdHandler.c_str(), nullptr, kClsid},
                   {L"Software\\Classes\\.save", nullptr, owner},
                   {L"Software\\Classes\\.save\\OpenWithProgids", L"Pellomar.VordaSave", L"(REG_NONE)"},
                   {extensionHandler.c_str(), nullptr, kClsid},
                   {clsidKey.c_str(), nullptr, L"Pellomar save thumbnails"},
                   {server.c_str(), nullptr, folder + L"\\pellomar-thumbnails.dll"},
                   {server.c_str(), L"ThreadingModel", L"Apartment"},
                   {clsidKey.c_str(), L"DisableProcessIsolation", L"(none)"},
                   {L"Software\\Classes\\Applications\\pellomar.exe", L"FriendlyAppName", L"Pellomar"},
                   {L"Software\\Classes\\Applications\\pellomar.exe\\shell\\open\\command", nullptr, open},
                   {L"Software\\Classes\\Applications\\pellomar.exe\\SupportedTypes", L".save", L""},
                   {L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\pellomar.exe", nullptr,
                    folder + L"\\pellomar.exe"},
                   {L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\pellomar.exe", L"Path", folder},
               });
}

// Windows shows the user's classes merged into HKEY_CLASSES_ROOT; Wine does
// not, so the user's keys are copied to the machine's classes for the shell's
// and COM's look-ups, and removed again afterwards.
class ThroughTheShell : public Installed {
 protected:
  // This hides the base class's function of the same name, so the base must be called by hand or
  // COM stays uninitialized. The keys have to be in place before the first test looks anything up.
  static void SetUpTestSuite() {
    Installed::SetUpTestSuite();
    for (const std::wstring& key : CopiedKeys()) {
      HKEY from = nullptr;
      HKEY to = nullptr;
      // The target is created only once the source has opened, so a key the user does not have
      // leaves no empty copy behind.
      if (RegOpenKeyExW(HKEY_CURRENT_USER, (L"Software\\Classes\\" + key).c_str(), 0, KEY_READ, &from) ==
              ERROR_SUCCESS &&
          RegCreateKeyExW(HKEY_LOCAL_MACHINE, (L"Software\\Classes\\" + key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                          nullptr, &to, nullptr) == ERROR_SUCCESS) {
        // With a null subkey name the values of the key itself are copied along with everything
        // below it.
        RegCopyTreeW(from, nullptr, to);
      }
      // Each handle is tested by itself: the source may be open although creating the target
      // failed.
      if (from) RegCloseKey(from);
      if (to) RegCloseKey(to);
    }
  }
  static void TearDownTestSuite() {
    for (const std::wstring& key : CopiedKeys())
      RegDeleteTreeW(HKEY_LOCAL_MACHINE, (L"Software\\Classes\\" + key).c_str());
    // RegDeleteKeyW refuses a key that still has subkeys, so it runs after the trees are emptied.
    // Its result is ignored, as the key may already be gone.
    for (const std::wstring& key : CopiedKeys())
      RegDeleteKeyW(HKEY_LOCAL_MACHINE, (L"Software\\Classes\\" + key).c_str());
    Installed::TearDownTestSuite();
  }
  // Setup and removal share this list, so whatever is copied is also taken away. Paths are
  // relative to Software\Classes.
  static std::vector<std::wstring> CopiedKeys() {
    return {L".save", L"Pellomar.VordaSave", std::wstring(L"CLSID\\") + kClsid, L"Applications\\pellomar.exe"};
  }
};

// The command line a process was started with, read from its own memory.
std::wstring CommandLineOf(HANDLE process) {
  using TQuery = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  // Looked up at run time in ntdll.dll, which every process has loaded, so no LoadLibrary is
  // needed. The step through void* converts between unlike function pointer types.
  const auto query = reinterpret_cast<TQuery>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION basic{};
  // Zero is the success status. Any failure in this function gives an empty string, which then
  // shows up in the caller's comparison.
  if (!query || query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) return {};
  PEB peb{};
  RTL_USER_PROCESS_PARAMETERS parameters{};
  // Each pointer found here is an address in the other process, so it can't be followed directly.
  // The block it points to is copied over first: the PEB, then the parameters, then the text.
  if (!ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof peb, nullptr) ||
      !ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof parameters, nullptr)) {
    return {};
  }
  // Length is in bytes and counts no terminator: 20 bytes make a line of 10 units.
  std::wstring line(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
  if (!ReadProcessMemory(process, parameters.CommandLine.Buffer, line.data(), parameters.CommandLine.Length, nullptr))
    return {};
  return line;
}

// Carries the wanted process into the EnumWindows callback and the answer back out.
struct TWindowSearch {
  DWORD Process;
  bool Found;
};

// Returns TRUE even after a match, so the enumeration runs to its end. Found is set but never
// cleared, and a hidden window does not count.
BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<TWindowSearch*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->Process && IsWindowVisible(window)) search->Found = true;
  return TRUE;
}

TEST_F(ThroughTheShell, OpeningASaveStartsTheWindowWithThatSave) {
  const std::wstring save = Environment(L"PELLOMAR_TEST_SAVES") + L"\\whole.save";
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  // The first flag hands back the process handle, which this test must then close. The second
  // suppresses error boxes, which would hang an unattended run.
  execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  execute.lpFile = save.c_str();
  execute.nShow = SW_SHOWNORMAL;
  ASSERT_TRUE(ShellExecuteExW(&execute)) << "error " << GetLastError();
  // The shell can succeed without starting a new process, and everything below needs the handle.
  ASSERT_TRUE(execute.hProcess);
  // EXPECT, not ASSERT, so that a wrong command line still reaches the code that ends the process.
  EXPECT_EQ(CommandLineOf(execute.hProcess), L"\"" + InstallFolder() + L"\\pellomar.exe\" \"" + save + L"\"");
  TWindowSearch search{GetProcessId(execute.hProcess), false};
  // Polls up to 100 times at 100 ms, so the window has about ten seconds to appear.
  for (int i = 0; i < 100 && !search.Found; ++i) {
    Sleep(100);
    EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
  }
  EXPECT_TRUE(search.Found) << "the window came up";
  TerminateProcess(execute.hProcess, 0);
  // TerminateProcess returns before the process is gone. Waiting keeps pellomar.exe from still
  // being in use when the next step runs.
  WaitForSingleObject(execute.hProcess, 10000);
  CloseHandle(execute.hProcess);
}

// The handler's class as Explorer looks it up for a file: under the
// extension's own key first, else under its default ProgID's.
std::wstring ThumbnailHandlerOf(const wchar_t* extension) {
  std::wstring clsid = Value(HKEY_CLASSES_ROOT, std::wstring(extension) + L"\\" + kThumbnailHandler, nullptr);
  if (clsid != L"(none)") return clsid;
  // An extension without a default value gives "(none)" here; the key built from that does not
  // exist either, so the result is still "(none)".
  const std::wstring progId = Value(HKEY_CLASSES_ROOT, extension, nullptr);
  return Value(HKEY_CLASSES_ROOT, progId + L"\\" + kThumbnailHandler, nullptr);
}

// A bitmap as a binary PPM: its rows top first, red, green, blue.
bool WritePpm(HBITMAP bitmap, const fs::path& path) {
  DIBSECTION dib{};
  // GetObjectW fills a whole DIBSECTION only for a DIB section; other bitmaps give no pointer to
  // their pixels. The loop below steps four bytes a pixel, hence the check for 32 bits.
  if (GetObjectW(bitmap, sizeof dib, &dib) != int(sizeof dib) || dib.dsBm.bmBitsPixel != 32) return false;
  std::FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  std::fprintf(file, "P6\n%ld %ld\n255\n", dib.dsBm.bmWidth, dib.dsBm.bmHeight);
  const auto* bits = static_cast<const std::uint8_t*>(dib.dsBm.bmBits);
  for (LONG y = 0; y < dib.dsBm.bmHeight; ++y) {
    // Steps by the stored row length instead of width * 4. Rows are taken in memory order, so the
    // picture is upright only for a top-down bitmap.
    const std::uint8_t* row = bits + std::size_t(y) * std::size_t(dib.dsBm.bmWidthBytes);
    for (LONG x = 0; x < dib.dsBm.bmWidth; ++x) {
      // Memory holds blue, green, red and an unused byte. Bytes 10, 20, 30, 0 are written as 30,
      // 20, 10.
      const std::uint8_t rgb[3] = {row[x * 4 + 2], row[x * 4 + 1], row[x * 4]};
      std::fwrite(rgb, 1, 3, file);
    }
  }
  // Closing flushes what is still buffered, so a full disk can show up only here.
  return std::fclose(file) == 0;
}

TEST_F(ThroughTheShell, TheThumbnailHandlerFoundAsExplorerFindsItDrawsEverySaveItCan) {
  const std::wstring clsidText = ThumbnailHandlerOf(L".save");
  ASSERT_EQ(clsidText, kClsid);
  // The same handler whichever program owns the extension's default.
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, std::wstring(L"Pellomar.VordaSave\\") + kThumbnailHandler, nullptr), kClsid);
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromString(clsidText.c_str(), &clsid), S_OK);

  const fs::path saves = Environment(L"PELLOMAR_TEST_SAVES");
  const fs::path out = Environment(L"PELLOMAR_TEST_THUMBNAILS");
  ASSERT_FALSE(saves.empty());
  ASSERT_FALSE(out.empty());
  int drawn = 0;
  int refused = 0;
  for (const auto& entry : fs::directory_iterator(saves)) {
    if (entry.path().extension() != L".save") continue;
    IInitializeWithStream* initialize = nullptr;
    // A new object for each save, because a handler is initialized with one stream only.
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IInitializeWithStream),
                               reinterpret_cast<void**>(&initialize)),
              S_OK);
    IStream* stream = nullptr;
    ASSERT_EQ(SHCreateStreamOnFileEx(entry.path().c_str(), STGM_READ | STGM_SHARE_DENY_NONE, FILE_ATTRIBUTE_NORMAL,
                                     FALSE, nullptr, &stream),
              S_OK);
    ASSERT_EQ(initialize->Initialize(stream, STGM_READ), S_OK);
    // Released before the thumbnail is asked for: a handler that reads later must hold its own
    // reference, as it must under Explorer.
    stream->Release();
    IThumbnailProvider* provider = nullptr;
    ASSERT_EQ(initialize->QueryInterface(__uuidof(IThumbnailProvider), reinterpret_cast<void**>(&provider)), S_OK);
    initialize->Release();
    // Starts as null so that the refusal branch can tell that no bitmap was handed out.
    HBITMAP bitmap = nullptr;
    WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
    const HRESULT result = provider->GetThumbnail(256, &bitmap, &alpha);
    provider->Release();
    fs::path ppm = out / entry.path().filename();
    ppm.replace_extension(L".ppm");
    if (SUCCEEDED(result)) {
      // WTSAT_RGB says the fourth byte is no alpha, which is why WritePpm may drop it.
      EXPECT_EQ(alpha, WTSAT_RGB);
      ASSERT_TRUE(bitmap);
      EXPECT_TRUE(WritePpm(bitmap, ppm));
      // The caller owns the bitmap that GetThumbnail returns.
      DeleteObject(bitmap);
      ++drawn;
    } else {
      EXPECT_EQ(bitmap, nullptr);
      ++refused;
    }
  }
  // The folder must hold both kinds of save; otherwise one branch above would pass without having
  // run.
  EXPECT_GT(drawn, 0);
  EXPECT_GT(refused, 0);
  // Comes after every interface is released, since COM unloads only libraries that report
  // themselves unused.
  CoFreeUnusedLibraries();
}

}  // namespace
