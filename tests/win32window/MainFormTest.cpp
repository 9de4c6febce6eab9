// The Windows window on fixture folders: its rows and their texts, the
// selection and its preview, sorting by header clicks, the folder dialog,
// the file-manager request, the splitter, and the keyboard.
#include "WindowDriver.h"
// After windows.h:
#include <shlobj.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/TempDir.h"
#include "SaveWriter.h"
#include "text/TimeTexts.h"

namespace {

namespace fs = std::filesystem;
using win32window::TfrmMain;

// Five saves whose order differs on every column, and a damaged one.
struct TFixtureSave {
  const wchar_t* File;
  std::u16string Name;
  std::uint32_t Chapter;
  std::uint64_t PlayTime;
  std::uint64_t DateTime;
  const char* World;
  std::int32_t Width, Height;  // of the screenshot
};
// Five minutes apart, so that the low halves of "c" and "b" differ by more
// than 2^31.
constexpr std::uint64_t kStamp = 0x01DA123410000000ull;
const TFixtureSave kSaves[] = {
    {L"c.save", u"\u00e9t\u00e9", 3, 7200, kStamp + 3000000000ull, "Moor", 4, 3},
    {L"A.save", u"Zinne", 12, 30, kStamp + 100, "\xE4sche", 5, 2},
    {L"b.save", u"apfel", 1, 0x100000000ull, kStamp, "Berg", 6, 1},
    {L"\u0416\u0443\u043a.save", u"\u0411\u0435\u0440\u0435\u0433", 40, 100, kStamp + 6000000000ull, "zinn", 2, 7},
};
constexpr const wchar_t* kDamaged = L"d, broken.save";

void WriteFixture(const fs::path& folder) {
  for (const TFixtureSave& s : kSaves) {
    savewriter::SaveContent save = savewriter::SampleSave(s.Chapter, s.Width, s.Height);
    save.Name = s.Name;
    save.Chapter = s.Chapter;
    save.PlayTime = s.PlayTime;
    save.DateTime = s.DateTime;
    save.World = s.World;
    savewriter::WriteFile(folder / s.File, savewriter::BuildSave(save));
  }
  savewriter::WriteFile(folder / kDamaged, savewriter::Bytes(10, 1));
}

class Win32Window : public ::testing::Test {
 protected:
  Win32Window() {
    OleInitialize(nullptr);
    WriteFixture(dir_.Path());
  }
  ~Win32Window() override { OleUninitialize(); }

  std::wstring Folder() const { return dir_.Path().native(); }

  TempDir dir_;
};

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

TEST_F(Win32Window, ListsEveryRecordSortedByFileNameWithRowZeroSelectedAndPreviewed) {
  TWindowDriver w(Folder());
  // Ascending by file name, ignoring case, Cyrillic after Latin.
  ASSERT_EQ(w.Column(0),
            (std::vector<std::wstring>{L"A.save", L"b.save", L"c.save", kDamaged, L"\u0416\u0443\u043a.save"}));
  const struct {
    int Row;
    const TFixtureSave* Save;
  } rows[] = {{0, &kSaves[1]}, {1, &kSaves[2]}, {2, &kSaves[0]}, {4, &kSaves[3]}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Row);
    EXPECT_EQ(w.Text(r.Row, 1), Wide(r.Save->Name));
    EXPECT_EQ(w.Text(r.Row, 2), std::to_wstring(r.Save->Chapter));
    EXPECT_EQ(w.Text(r.Row, 3), Wide(text::FormatPlayTime(r.Save->PlayTime)));
    const platform::TFileTime stamp{std::uint32_t(r.Save->DateTime), std::uint32_t(r.Save->DateTime >> 32)};
    EXPECT_EQ(w.Text(r.Row, 4), Wide(text::FormatFileTime(stamp)));
    EXPECT_FALSE(w.Text(r.Row, 4).empty());
  }
  // The world from the ANSI code page (Windows-1252 here).
  EXPECT_EQ(w.Text(0, 5), L"\u00e4sche");
  // A file that failed to read: its name and the texts of nothing read.
  EXPECT_EQ(w.Text(3, 1), L"");
  EXPECT_EQ(w.Text(3, 2), L"0");
  EXPECT_EQ(w.Text(3, 3), Wide(text::FormatPlayTime(0)));
  EXPECT_EQ(w.Text(3, 4), L"<none>");
  EXPECT_EQ(w.Text(3, 5), L"");

  EXPECT_EQ(w.SelectedRow(), 0);
  EXPECT_EQ(w.SelectedCount(), 1);
  EXPECT_EQ(w.Arrow(0), HDF_SORTUP);
  for (int column = 1; column < scColumnCount; ++column) EXPECT_EQ(w.Arrow(column), 0) << column;
  // The preview holds a copy of row 0's screenshot, not the record's own.
  const SIZE size = w.PreviewSize();
  EXPECT_EQ(size.cx, 5);
  EXPECT_EQ(size.cy, 2);
  ASSERT_TRUE(w.Form().SaveOfItem(0) && w.Form().SaveOfItem(0)->Screenshot);
  EXPECT_NE(static_cast<void*>(w.Preview()), w.Form().SaveOfItem(0)->Screenshot->Handle());
  EXPECT_TRUE(IsWindowVisible(w.Form().imgView()));
  // The folder line: the folder without a trailing delimiter.
  wchar_t line[1024] = {};
  GetWindowTextW(w.Form().lblPath(), line, int(std::size(line)));
  EXPECT_EQ(std::wstring(line), Folder());
  EXPECT_TRUE(IsWindowEnabled(w.Form().btnPath()));
  EXPECT_TRUE(IsWindowEnabled(w.List()));
}

TEST_F(Win32Window, ThePreviewFollowsMouseAndKeyboardAndOutlivesAReload) {
  TWindowDriver w(Folder());
  w.ClickRow(4);
  EXPECT_EQ(w.SelectedRow(), 4);
  EXPECT_EQ(w.PreviewSize().cx, 2);
  // Below the last row: no row selected, the preview stays.
  w.ClickRow(w.RowCount());
  EXPECT_EQ(w.PreviewSize().cx, 2);
  // The keyboard moves the selection, and the preview with it.
  SetFocus(w.List());
  w.ClickRow(1);
  w.PressKey(VK_DOWN);
  EXPECT_EQ(w.SelectedRow(), 2);
  EXPECT_EQ(w.PreviewSize().cx, 4);
  // The damaged save has no screenshot: the preview is emptied and the
  // caption shows again.
  w.PressKey(VK_DOWN);
  EXPECT_EQ(w.SelectedRow(), 3);
  EXPECT_EQ(w.Preview(), nullptr);
  EXPECT_FALSE(IsWindowVisible(w.Form().imgView()));
  w.PressKey(VK_DOWN);
  HBITMAP shown = w.Preview();
  ASSERT_NE(shown, nullptr);
  // F5 reloads: the records and their bitmaps go, the preview's copy stays
  // valid until row 0 of the new list replaces it.
  w.PressKey(VK_F5);
  w.WaitForLoads(2);
  EXPECT_EQ(w.SelectedRow(), 0);
  EXPECT_EQ(w.PreviewSize().cx, 5);
}

TEST_F(Win32Window, ColumnClicksSortEachColumnBothWaysWithTheArrowOfTheOrderApplied) {
  const std::wstring A = L"A.save", b = L"b.save", c = L"c.save", d = kDamaged, zh = L"\u0416\u0443\u043a.save";
  const struct {
    const char* Name;
    std::vector<int> Clicks;
    std::vector<std::wstring> Files;  // top to bottom after the clicks
    int Column, Arrow;                // the one column with an arrow
  } cases[] = {
      {"Chapter once: ascending", {scChapter}, {d, b, c, A, zh}, scChapter, HDF_SORTUP},
      {"Chapter twice: descending", {scChapter, scChapter}, {zh, A, c, b, d}, scChapter, HDF_SORTDOWN},
      {"File after the load: descending", {scFile}, {zh, d, c, b, A}, scFile, HDF_SORTDOWN},
      {"Name, File, Name: descending", {scName, scFile, scName}, {zh, A, c, b, d}, scName, HDF_SORTDOWN},
      {"PlayTime, beyond 32 bits", {scPlayTime}, {d, A, zh, c, b}, scPlayTime, HDF_SORTUP},
      {"DateTime by value, minutes apart", {scDateTime}, {d, b, A, c, zh}, scDateTime, HDF_SORTUP},
      {"DateTime descending", {scDateTime, scDateTime}, {zh, c, A, b, d}, scDateTime, HDF_SORTDOWN},
      {"World by the locale", {scWorld}, {d, A, b, c, zh}, scWorld, HDF_SORTUP},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    TWindowDriver w(Folder());
    for (int column : k.Clicks) w.ClickColumn(column);
    EXPECT_EQ(w.Column(0), k.Files);
    for (int column = 0; column < scColumnCount; ++column)
      EXPECT_EQ(w.Arrow(column), column == k.Column ? k.Arrow : 0) << column;
  }
}

TEST_F(Win32Window, AReloadThatLeavesRowsStartsEveryColumnAscendingAgain) {
  TWindowDriver w(Folder());
  w.ClickColumn(scChapter);
  w.ClickColumn(scName);
  w.PressKey(VK_F5);
  w.WaitForLoads(2);
  EXPECT_EQ(w.Text(0, 0), L"A.save");
  EXPECT_EQ(w.Arrow(scFile), HDF_SORTUP);
  EXPECT_EQ(w.Arrow(scChapter), 0);
  // Chapter and Name were sorted ascending before; now they start so again.
  w.ClickColumn(scChapter);
  EXPECT_EQ(w.Arrow(scChapter), HDF_SORTUP);
  EXPECT_EQ(w.Text(0, 2), L"0");
}

// A replaceable folder dialog: answers with the item for a path, a virtual
// folder, or nothing, and keeps what it was asked.
struct TDialogAnswer {
  enum TKind { Folder, Virtual, Cancel };
  TKind Kind = Cancel;
  std::wstring Path;
};

struct TDialogRecord {
  int Calls = 0;
  HWND Owner = nullptr;
  UINT Flags = 0;
  std::wstring Initial;
  bool Callback = false;
};

win32window::TBrowseDialog AnsweringDialog(const TDialogAnswer& answer, TDialogRecord& record) {
  return [answer, &record](BROWSEINFOW& info) -> PIDLIST_ABSOLUTE {
    ++record.Calls;
    record.Owner = info.hwndOwner;
    record.Flags = info.ulFlags;
    record.Initial = info.lParam ? reinterpret_cast<const wchar_t*>(info.lParam) : L"";
    record.Callback = info.lpfn == win32window::BrowseCallback;
    switch (answer.Kind) {
      case TDialogAnswer::Folder: return ILCreateFromPathW(answer.Path.c_str());
      case TDialogAnswer::Virtual: {
        PIDLIST_ABSOLUTE item = nullptr;
        SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &item);
        return item;
      }
      case TDialogAnswer::Cancel: break;
    }
    return nullptr;
  };
}

TEST_F(Win32Window, ThePathButtonAsksForAFolderAndKeepsItsOwnWhenNoneIsChosen) {
  TempDir other;
  savewriter::WriteFile(other.Path() / L"\u0445.save", savewriter::BuildSave(savewriter::SampleSave(1, 9, 9)));
  TempDir empty;
  const fs::path here = Folder();
  const struct {
    const char* Name;
    TDialogAnswer::TKind Kind;
    const fs::path* Chosen;  // the dialog's answer, for a folder
    const fs::path* Path;    // FPath afterwards
    bool Kept;               // the rows are those from before
  } cases[] = {
      {"a folder chosen", TDialogAnswer::Folder, &other.Path(), &other.Path(), false},
      {"an empty folder chosen", TDialogAnswer::Folder, &empty.Path(), &empty.Path(), false},
      {"cancelled", TDialogAnswer::Cancel, nullptr, &here, true},
      {"a virtual folder that has no path", TDialogAnswer::Virtual, nullptr, &here, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TWindowDriver w(Folder());
    const std::vector<std::wstring> before = w.Column(0);
    TDialogRecord record;
    w.Form().SetFolderDialog(AnsweringDialog({c.Kind, c.Chosen ? c.Chosen->native() : L""}, record));
    // Row 2 selected and the list sorted otherwise before the button.
    w.ClickColumn(scChapter);
    w.ClickRow(2);
    SendMessageW(w.Form().btnPath(), BM_CLICK, 0, 0);
    w.WaitForLoads(2);
    EXPECT_EQ(record.Calls, 1);
    EXPECT_EQ(record.Owner, w.Form().Handle());
    EXPECT_EQ(record.Flags, UINT(BIF_RETURNONLYFSDIRS | BIF_VALIDATE | BIF_NEWDIALOGSTYLE));
    EXPECT_EQ(record.Initial, Folder());
    EXPECT_TRUE(record.Callback);
    EXPECT_EQ(w.Form().Path(), c.Path->native());
    // Without a folder the rows stay, sorted by file name again with row 0
    // selected and previewed.
    const std::vector<std::wstring> chosenFiles =
        c.Chosen == &other.Path() ? std::vector<std::wstring>{L"\u0445.save"} : std::vector<std::wstring>{};
    EXPECT_EQ(w.Column(0), c.Kept ? before : chosenFiles);
    EXPECT_EQ(w.SelectedRow(), w.RowCount() ? 0 : -1);
    if (w.RowCount()) {
      EXPECT_EQ(w.Arrow(scFile), HDF_SORTUP);
      EXPECT_EQ(w.Arrow(scChapter), 0);
      EXPECT_EQ(w.PreviewSize().cx, c.Kept ? 5 : 9);
    }
  }
}

// A stand-in for the dialog window that records what the callback asks.
struct TDialogMessages {
  std::vector<std::wstring> Selected;
  std::vector<LPARAM> EnableOk;
};
TDialogMessages* tMessages = nullptr;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == BFFM_SETSELECTIONW && wParam == TRUE)
    tMessages->Selected.push_back(reinterpret_cast<const wchar_t*>(lParam));
  else if (message == BFFM_ENABLEOK)
    tMessages->EnableOk.push_back(lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(Win32Window, TheDialogCallbackSelectsTheStartFolderAndAllowsFileSystemFoldersOnly) {
  WNDCLASSW type{};
  type.lpfnWndProc = RecordingProc;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = L"RecordingDialog";
  RegisterClassW(&type);
  HWND dialog = CreateWindowW(L"RecordingDialog", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(dialog);
  TDialogMessages messages;
  tMessages = &messages;
  const std::wstring start = Folder();
  PIDLIST_ABSOLUTE folder = ILCreateFromPathW(start.c_str());
  PIDLIST_ABSOLUTE computer = nullptr;
  SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer);
  ASSERT_TRUE(folder && computer);

  const struct {
    UINT Event;
    LPARAM Item, Data;
    std::vector<std::wstring> Selected;
    std::vector<LPARAM> EnableOk;
  } cases[] = {
      {BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(start.c_str()), {start}, {}},
      {BFFM_INITIALIZED, 0, 0, {}, {}},
      {BFFM_SELCHANGED, reinterpret_cast<LPARAM>(folder), 0, {}, {1}},
      {BFFM_SELCHANGED, reinterpret_cast<LPARAM>(computer), 0, {}, {0}},
      {BFFM_SELCHANGED, 0, 0, {}, {}},
  };
  for (const auto& c : cases) {
    messages = {};
    EXPECT_EQ(win32window::BrowseCallback(dialog, c.Event, c.Item, c.Data), 0);
    EXPECT_EQ(messages.Selected, c.Selected) << c.Event;
    EXPECT_EQ(messages.EnableOk, c.EnableOk) << c.Event;
  }
  CoTaskMemFree(folder);
  CoTaskMemFree(computer);
  DestroyWindow(dialog);
  tMessages = nullptr;
}

TEST_F(Win32Window, ADoubleClickAsksExplorerFromTheWindowsFolderToSelectTheFile) {
  wchar_t windows[MAX_PATH] = {};
  GetSystemWindowsDirectoryW(windows, MAX_PATH);
  const std::wstring explorer = std::wstring(windows) + L"\\explorer.exe";
  // An explorer.exe in the save folder is not the one started.
  savewriter::WriteFile(dir_.Path() / L"explorer.exe", savewriter::Bytes(2, 'M'));
  const fs::path parent = dir_.Path().parent_path();
  const std::wstring name = dir_.Path().filename().native();
  const struct {
    const char* Name;
    std::wstring Argument, CurrentDirectory;
    int Row;
    std::wstring Directory, Parameters;
  } cases[] = {
      {"a name with a comma and a space",
       Folder(),
       {},
       3,
       Folder(),
       L"/select,\"" + Folder() + L"\\" + kDamaged + L"\""},
      {"a relative folder stays relative", name, parent.native(), 0, name, L"/select,\"" + Folder() + L"\\A.save\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    if (!c.CurrentDirectory.empty()) SetCurrentDirectoryW(c.CurrentDirectory.c_str());
    TWindowDriver w(c.Argument);
    EXPECT_EQ(w.Form().Path(), c.Argument);
    w.DoubleClickRow(c.Row);
    SetCurrentDirectoryW(previous);
    ASSERT_EQ(w.Requests.size(), 1u);
    EXPECT_EQ(w.Requests[0].Program, explorer);
    EXPECT_EQ(w.Requests[0].Parameters, c.Parameters);
    EXPECT_EQ(w.Requests[0].Directory, c.Directory);
  }
}

TEST_F(Win32Window, TheSplitterKeepsTheListAndClosesANarrowPreview) {
  TWindowDriver w(Folder());
  TfrmMain& f = w.Form();
  ASSERT_EQ(f.Dpi(), 96u) << "the cases are at 96 DPI";
  EXPECT_EQ(TWindowDriver::Width(f.lstMain()), 597);
  EXPECT_EQ(TWindowDriver::Width(f.pnlView()), 144);
  EXPECT_EQ(TWindowDriver::Width(f.splMain()), 3);
  // A drag of the splitter by its left edge to x in the main panel.
  auto drag = [&](int x) {
    POINT from{1, 10};
    SendMessageW(f.splMain(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    POINT to{x + 1, 10};
    MapWindowPoints(f.pnlMain(), f.splMain(), &to, 1);
    SendMessageW(f.splMain(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    SendMessageW(f.splMain(), WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    w.Pump();
  };
  const struct {
    const char* Name;
    int To, List, Preview;
  } cases[] = {
      {"wider preview", 400, 400, 341},        {"a preview of 31 stays", 710, 710, 31},
      {"a preview of 30 closes", 711, 741, 0}, {"a closed preview opens again", 500, 500, 241},
      {"the list keeps 30", 5, 30, 711},       {"beyond the right edge closes", 900, 741, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    drag(c.To);
    EXPECT_EQ(TWindowDriver::Width(f.lstMain()), c.List);
    EXPECT_EQ(TWindowDriver::Width(f.pnlView()), c.Preview);
  }
}

TEST_F(Win32Window, TabMovesBetweenButtonAndListEnterPressesPathAndF5Reloads) {
  TWindowDriver w(Folder());
  TfrmMain& f = w.Form();
  TDialogRecord record;
  w.Form().SetFolderDialog(AnsweringDialog({TDialogAnswer::Cancel, L""}, record));
  SetFocus(f.btnPath());
  const struct {
    const char* Name;
    WORD Key;
    bool Shift;
    HWND Focus;
    int Dialogs, Loads;
  } cases[] = {
      {"Tab to the list", VK_TAB, false, f.lstMain(), 0, 1},
      {"Tab back to the button", VK_TAB, false, f.btnPath(), 0, 1},
      {"Shift+Tab to the list", VK_TAB, true, f.lstMain(), 0, 1},
      {"Enter in the list presses Path", VK_RETURN, false, f.lstMain(), 1, 2},
      {"F5 reloads without asking", VK_F5, false, f.lstMain(), 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    w.PressKey(c.Key, c.Shift);
    w.WaitForLoads(c.Loads);
    EXPECT_EQ(GetFocus(), c.Focus);
    EXPECT_EQ(record.Calls, c.Dialogs);
    EXPECT_EQ(f.LoadsCompleted(), c.Loads);
  }
  // F5 reads the folder again.
  savewriter::WriteFile(dir_.Path() / L"0 new.save", savewriter::BuildSave(savewriter::SampleSave(2, 1, 1)));
  w.PressKey(VK_F5);
  w.WaitForLoads(4);
  EXPECT_EQ(w.Text(0, 0), L"0 new.save");
}

TEST_F(Win32Window, EscStopsALoadAndListsTheSavesReadSoFar) {
  TWindowDriver w(Folder());
  ASSERT_EQ(w.RowCount(), 5);
  // The next load reads one file at a time and holds on at the second until
  // Esc has been pressed; the window keeps answering meanwhile.
  HANDLE reached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> read{0};
  w.Form().SetLoadAdjuster([&](TLoadSettings& settings) {
    settings.Jobs = 1;
    settings.Read = [&](TVordaSave&, bool, std::size_t) {
      if (++read == 2) {
        SetEvent(reached);
        WaitForSingleObject(release, 10000);
      }
    };
  });
  w.PressKey(VK_F5);
  ASSERT_EQ(WaitForSingleObject(reached, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(w.Form().Loading());
  EXPECT_FALSE(IsWindowEnabled(w.Form().btnPath()));
  // F5 and the Path button do nothing while a load runs.
  w.PressKey(VK_F5);
  EXPECT_EQ(w.Form().LoadsCompleted(), 1);
  w.PressKey(VK_ESCAPE);
  SetEvent(release);
  w.WaitForLoads(2);
  EXPECT_GE(w.RowCount(), 1);
  EXPECT_LE(w.RowCount(), 2);
  EXPECT_EQ(w.SelectedRow(), 0);
  EXPECT_EQ(w.Arrow(scFile), HDF_SORTUP);
  EXPECT_TRUE(IsWindowEnabled(w.Form().btnPath()));
  EXPECT_TRUE(IsWindowEnabled(w.List()));
  EXPECT_LT(read.load(), 5);
  CloseHandle(reached);
  CloseHandle(release);
}

TEST_F(Win32Window, ADpiChangeScalesTheDefinitionTheFontAndTheColumns) {
  TWindowDriver w(Folder());
  TfrmMain& f = w.Form();
  ASSERT_EQ(f.Dpi(), 96u);
  // The system moves the window to a monitor of 144 DPI (150 %) and
  // suggests a frame for it: the definition's client area at that scale.
  RECT frame{};
  GetWindowRect(f.Handle(), &frame);
  RECT client{0, 0, 1116, 614};
  AdjustWindowRectEx(&client, DWORD(GetWindowLongPtrW(f.Handle(), GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongPtrW(f.Handle(), GWL_EXSTYLE)));
  RECT suggested{frame.left, frame.top, frame.left + client.right - client.left,
                 frame.top + client.bottom - client.top};
  SendMessageW(f.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  w.Pump();
  EXPECT_EQ(f.Dpi(), 144u);
  RECT now{};
  GetClientRect(f.Handle(), &now);
  ASSERT_EQ(now.right, 1116);
  const struct {
    const char* Name;
    HWND Control;
    int Width;
  } cases[] = {
      // 597, 3 and 144 at 96 DPI; the splitter rounded up from 4.5.
      {"the list", f.lstMain(), 895},  {"the splitter", f.splMain(), 5},       {"the preview", f.pnlView(), 216},
      {"the button", f.btnPath(), 72}, {"the folder line", f.lblPath(), 1024},
  };
  for (const auto& c : cases) EXPECT_EQ(TWindowDriver::Width(c.Control), c.Width) << c.Name;
  const int columns[scColumnCount] = {192, 300, 75, 225, 192, 96};
  for (int column = 0; column < scColumnCount; ++column)
    EXPECT_EQ(SendMessageW(f.lstMain(), LVM_GETCOLUMNWIDTH, WPARAM(column), 0), columns[column]) << column;
  // The definition's 8-point font (11 pixels at 96 DPI) at 144 DPI.
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(f.btnPath(), WM_GETFONT, 0, 0)), sizeof(font), &font);
  EXPECT_EQ(font.lfHeight, -17);
}

}  // namespace
