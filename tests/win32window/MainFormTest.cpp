// The Windows window's wiring on fixture folders: its rows and their texts,
// the selection and its preview, sorting by header clicks, the folder
// dialog, the file-manager request, the splitter, the keyboard, the load's
// progress and stop, the empty list's reasons, muted rows and their
// tooltips, the picture scaled into the preview, the start-up file, the
// folder followed, the window's size on its monitor, a row's menu and its
// entries, the clipboard, a row dragged out, and the focus frame.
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
  // The preview holds row 0's screenshot.
  const SIZE size = w.PreviewSize();
  EXPECT_EQ(size.cx, 5);
  EXPECT_EQ(size.cy, 2);
  // The folder line: the folder without a trailing delimiter.
  wchar_t line[1024] = {};
  GetWindowTextW(w.Form().lblPath(), line, int(std::size(line)));
  EXPECT_EQ(std::wstring(line), Folder());
  EXPECT_TRUE(IsWindowEnabled(w.Form().btnPath()));
  EXPECT_TRUE(IsWindowEnabled(w.List()));
  // The list has the focus after the first load; with rows it says nothing
  // over them.
  EXPECT_EQ(GetFocus(), w.List());
  EXPECT_FALSE(IsWindowVisible(w.Form().lblNote()));
  EXPECT_FALSE(IsWindowVisible(w.Form().lblStatus()));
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
  EXPECT_FALSE(w.Form().Preview().HasPicture());
  wchar_t name[64] = {};
  GetWindowTextW(w.Form().imgView(), name, int(std::size(name)));
  EXPECT_EQ(std::wstring(name), L"screenshot");
  w.PressKey(VK_DOWN);
  ASSERT_TRUE(w.Form().Preview().HasPicture());
  GetWindowTextW(w.Form().imgView(), name, int(std::size(name)));
  EXPECT_EQ(std::wstring(name), L"\u0416\u0443\u043a.save");
  // Typing goes to the next file name that begins with what was typed.
  const struct {
    wchar_t Typed;
    int Row;
  } typed[] = {{L'c', 2}, {L'D', 3}, {L'a', 0}, {L'\u0436', 4}};
  for (const auto& t : typed) {
    PostMessageW(w.List(), WM_CHAR, t.Typed, 1);
    w.PumpFor(1100);  // beyond the list's wait for more letters
    EXPECT_EQ(w.SelectedRow(), t.Row) << int(t.Typed);
  }
  EXPECT_EQ(w.PreviewSize().cx, 2);
  // F5 reloads: the records and their bitmaps go, the preview's copy stays
  // until row 0 of the new list replaces it.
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

win32window::TFolderDialog AnsweringDialog(const TDialogAnswer& answer, TDialogRecord& record) {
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

// A save of one 1920 x 1080 screenshot: a frame 100 pixels wide of one
// grey around another, so that a picture scaled whole shows the frame at
// its edges and a cut one does not; its top edge of a grey of its own, so
// that a picture upside down shows it at the bottom.
constexpr std::uint32_t kFrameGrey = 0x3C3C3C, kTopGrey = 0x787878, kInnerGrey = 0xB4B4B4;

void WriteLargeScreenshotSave(const fs::path& file) {
  savewriter::SaveContent save = savewriter::SampleSave(1, 1920, 1080);
  savewriter::ScreenshotContent screenshot;
  screenshot.Width = 1920;
  screenshot.Height = 1080;
  screenshot.Pixels.resize(std::size_t(1920) * 1080 * 4);
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1920; ++x) {
      const bool frame = x < 100 || y < 100 || x >= 1820 || y >= 980;
      const std::uint8_t grey = std::uint8_t((y < 100 ? kTopGrey : frame ? kFrameGrey : kInnerGrey) & 0xFF);
      std::uint8_t* pixel = &screenshot.Pixels[(std::size_t(y) * 1920 + std::size_t(x)) * 4];
      pixel[0] = pixel[1] = pixel[2] = grey;
      pixel[3] = 0xFF;
    }
  save.Screenshot = std::move(screenshot);
  savewriter::WriteFile(file, savewriter::BuildSave(save));
}

std::uint32_t Rgb(COLORREF color) { return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color); }

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, int(std::size(text)));
  return text;
}

// A drag of the splitter by the mouse so that its left edge comes to x in
// the window's client area.
void DragSplitter(TWindowDriver& w, int x) {
  RECT splitter{};
  GetWindowRect(w.Form().splMain(), &splitter);
  const POINT from{splitter.left + 1, splitter.top + 10};
  POINT to{x + 1, 0};
  ClientToScreen(w.Form().Handle(), &to);
  to.y = from.y;
  w.DragMouse(from, to);
}

TEST_F(Win32Window, TheSplitterDraggedWithTheMouseKeepsTheListClosesANarrowPreviewAndRedrawsThePicture) {
  WriteLargeScreenshotSave(dir_.Path() / L"0 large.save");
  TWindowDriver w(Folder());
  TfrmMain& f = w.Form();
  ASSERT_EQ(f.Dpi(), 96u) << "the cases are at 96 DPI";
  ASSERT_EQ(w.PreviewSize().cx, 1920);
  EXPECT_EQ(TWindowDriver::Width(f.lstMain()), 597);
  EXPECT_EQ(TWindowDriver::Width(f.imgView()), 144);
  EXPECT_EQ(TWindowDriver::Width(f.splMain()), 3);
  const struct {
    const char* Name;
    int To, List, Preview;
  } cases[] = {
      {"wider preview", 400, 400, 341},        {"a preview of 31 stays", 710, 710, 31},
      {"a preview of 30 closes", 711, 741, 0}, {"a closed preview opens again", 500, 500, 241},
      {"the list keeps 30", 5, 30, 711},       {"beyond the right edge closes", 900, 741, 0},
      {"back to the start", 597, 597, 144},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    DragSplitter(w, c.To);
    EXPECT_EQ(TWindowDriver::Width(f.lstMain()), c.List);
    EXPECT_EQ(TWindowDriver::Width(f.imgView()), c.Preview);
    // What the screen shows of the preview right after the drag is what a
    // fresh paint of it draws: the whole picture, centred, and nothing of
    // an earlier drawing.
    SIZE shownSize{}, freshSize{};
    const std::vector<std::uint32_t> shown = TWindowDriver::Capture(f.imgView(), shownSize);
    InvalidateRect(f.imgView(), nullptr, TRUE);
    UpdateWindow(f.imgView());
    const std::vector<std::uint32_t> fresh = TWindowDriver::Capture(f.imgView(), freshSize);
    EXPECT_EQ(shownSize.cx, c.Preview);
    EXPECT_TRUE(shown == fresh) << "the preview differs from a fresh paint";
  }
}

TEST_F(Win32Window, ALargeScreenshotIsScaledWholeIntoThePreviewAndCentred) {
  TempDir large;
  WriteLargeScreenshotSave(large.Path() / L"large.save");
  TWindowDriver w(large.Path().native());
  ASSERT_EQ(w.Form().Dpi(), 96u) << "the sizes are at 96 DPI";
  ASSERT_EQ(w.PreviewSize().cx, 1920);
  // 144 x 376 pixels hold the picture at 144 x 81, centred.
  const RECT drawn = w.Form().Preview().DrawnRect();
  EXPECT_EQ(drawn.left, 0);
  EXPECT_EQ(drawn.top, 147);
  EXPECT_EQ(drawn.right, 144);
  EXPECT_EQ(drawn.bottom, 228);
  w.PumpFor(100);
  SIZE size{};
  const std::vector<std::uint32_t> pixels = TWindowDriver::Capture(w.Form().imgView(), size);
  ASSERT_EQ(size.cx, 144);
  auto at = [&](int x, int y) { return pixels[std::size_t(y) * std::size_t(size.cx) + std::size_t(x)]; };
  const struct {
    const char* Name;
    int X, Y;
    std::uint32_t Color;
  } points[] = {
      {"the middle", 72, 187, kInnerGrey},
      {"the frame on the left", 2, 187, kFrameGrey},
      {"the frame on the right", 141, 187, kFrameGrey},
      {"the frame at the top", 72, 149, kTopGrey},
      {"the frame at the bottom", 72, 226, kFrameGrey},
      {"above the picture", 72, 140, Rgb(GetSysColor(COLOR_BTNFACE))},
      {"below the picture", 72, 235, Rgb(GetSysColor(COLOR_BTNFACE))},
  };
  for (const auto& p : points) EXPECT_EQ(at(p.X, p.Y), p.Color) << p.Name;
}

// The saves' loading stops at the at-th file read until the gate opens.
class TReadGate {
 public:
  TReadGate(TfrmMain& form, int at) {
    form.Cycle().SetLoadSettings([this, at](TLoadSettings& settings) {
      settings.Jobs = 1;
      settings.Read = [this, at](TVordaSave&, bool, std::size_t) {
        if (++read_ == at) {
          SetEvent(reached_);
          WaitForSingleObject(release_, 10000);
        }
      };
    });
  }
  ~TReadGate() {
    Open();
    CloseHandle(reached_);
    CloseHandle(release_);
  }
  bool WaitReached() const { return WaitForSingleObject(reached_, 10000) == WAIT_OBJECT_0; }
  void Open() { SetEvent(release_); }
  int Read() const { return read_; }

 private:
  HANDLE reached_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> read_{0};
};

TEST_F(Win32Window, ASlowLoadShowsItsProgressAndEscOnTheKeyboardStopsItWithTheControlsDisabled) {
  TWindowDriver w(Folder());
  ASSERT_EQ(w.RowCount(), 5);
  TReadGate gate(w.Form(), 2);
  // F5 and Esc from the keyboard, as the user presses them.
  w.TypeKey(VK_F5);
  ASSERT_TRUE(gate.WaitReached());
  EXPECT_TRUE(w.Form().Loading());
  EXPECT_EQ(w.RowCount(), 0);
  // The progress over the emptied list while the window waits for the load.
  const HWND note = w.Form().lblNote();
  const std::wstring prefix = L"Loading saves: ", suffix = L" of 5 (Esc stops)";
  EXPECT_TRUE(w.PumpUntil(
      [&] {
        const std::wstring text = TextOf(note);
        return text.rfind(prefix, 0) == 0 && text.size() > prefix.size() + suffix.size() &&
               text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
      },
      5))
      << TextOf(note);
  EXPECT_TRUE(IsWindowVisible(note));
  // The bar shows the count of the files found, no longer only that the
  // load runs.
  const HWND bar = w.Form().List().ProgressBar();
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 5);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), std::stoi(TextOf(note).substr(prefix.size())));
  EXPECT_EQ(GetWindowLongPtrW(bar, GWL_STYLE) & PBS_MARQUEE, 0);
  // No control has the focus: the key comes to the window as a system key.
  EXPECT_FALSE(IsWindowEnabled(w.Form().btnPath()));
  EXPECT_FALSE(IsWindowEnabled(w.List()));
  EXPECT_EQ(GetFocus(), nullptr);
  w.TypeKey(VK_F5);
  EXPECT_EQ(w.Form().LoadsCompleted(), 1);
  w.TypeKey(VK_ESCAPE);
  gate.Open();
  w.WaitForLoads(2);
  EXPECT_GE(w.RowCount(), 1);
  EXPECT_LE(w.RowCount(), 2);
  EXPECT_LT(gate.Read(), 5);
  EXPECT_EQ(w.SelectedRow(), 0);
  EXPECT_EQ(w.Arrow(scFile), HDF_SORTUP);
  EXPECT_EQ(TextOf(w.Form().lblStatus()),
            L"Loading was stopped: the list is incomplete, with " + std::to_wstring(w.RowCount()) + L" of 5 saves.");
  EXPECT_TRUE(IsWindowVisible(w.Form().lblStatus()));
  EXPECT_FALSE(IsWindowVisible(note));
  EXPECT_FALSE(IsWindowVisible(w.Form().List().ProgressBar()));
  EXPECT_TRUE(IsWindowEnabled(w.Form().btnPath()));
  EXPECT_TRUE(IsWindowEnabled(w.List()));
  EXPECT_EQ(GetFocus(), w.List());
}

TEST_F(Win32Window, AnEmptyListSaysWhyOverItsRows) {
  TempDir parent;
  const fs::path folder = parent.Path() / L"saves";
  fs::create_directory(folder);
  TWindowDriver w(folder.native());
  const HWND note = w.Form().lblNote();
  EXPECT_EQ(w.RowCount(), 0);
  EXPECT_EQ(TextOf(note), L"There are no saves in this folder.");
  EXPECT_TRUE(IsWindowVisible(note));
  // The folder moved away: the list follows it and says so.
  const fs::path moved = parent.Path() / L"moved";
  fs::rename(folder, moved);
  EXPECT_TRUE(w.PumpUntil([&] { return TextOf(note) == L"This folder does not exist."; })) << TextOf(note);
  EXPECT_TRUE(IsWindowVisible(note));
  // Back, with a save: listed once it is seen.
  savewriter::WriteFile(moved / L"a.save", savewriter::BuildSave(savewriter::SampleSave(1, 2, 2)));
  fs::rename(moved, folder);
  EXPECT_TRUE(w.PumpUntil([&] { return w.RowCount() == 1; }, 20));
  EXPECT_FALSE(IsWindowVisible(note));
}

TEST_F(Win32Window, AnIncompleteSaveIsMutedAndTooltipsSayWhyAndShowCutCellsWhole) {
  TWindowDriver w(Folder());
  ASSERT_EQ(w.Text(3, 0), kDamaged);
  // The list's question for a row's tooltip, with the pointer away from it.
  SetCursorPos(0, 0);
  const std::wstring incomplete = L"This save could not be read completely.";
  SendMessageW(w.List(), LVM_SETCOLUMNWIDTH, scName, 20);
  SendMessageW(w.List(), LVM_SETCOLUMNWIDTH, scDateTime, 20);
  const struct {
    const char* Name;
    int Row, Column;
    std::wstring Tip;
  } cases[] = {
      {"a whole save, its cells whole", 0, 0, L""},
      {"a damaged save", 3, 0, incomplete},
      {"a cut cell", 0, scName, L"Zinne"},
      {"a cut cell of a damaged save", 3, scDateTime, L"<none>\r\n" + incomplete},
      {"a cell whole", 1, scChapter, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(w.InfoTip(c.Row, c.Column), c.Tip) << c.Name;

  // The damaged row's text in grey, the others' in the window's text colour.
  InvalidateRect(w.List(), nullptr, TRUE);
  UpdateWindow(w.List());
  SIZE size{};
  const std::vector<std::uint32_t> pixels = TWindowDriver::Capture(w.List(), size);
  auto darkest = [&](int row) {
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    SendMessageW(w.List(), LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&rect));
    int dark = 0xFF;
    for (LONG y = std::max(rect.top, 0L); y < std::min(rect.bottom, size.cy); ++y)
      for (LONG x = std::max(rect.left, 0L); x < std::min(rect.right, size.cx); ++x) {
        const std::uint32_t p = pixels[std::size_t(y) * std::size_t(size.cx) + std::size_t(x)];
        dark = std::min(dark, int(std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF})));
      }
    return dark;
  };
  const int grey = int(GetRValue(GetSysColor(COLOR_GRAYTEXT)));
  EXPECT_LT(darkest(1), 0x40);
  EXPECT_LT(darkest(3), 0xF0) << "no text drawn";
  EXPECT_GE(darkest(3), grey - 0x10);
}

TEST_F(Win32Window, ASaveNamedOnTheCommandLineIsSelectedInItsFolder) {
  const struct {
    const wchar_t* File;
    int Row;
    LONG PreviewWidth;
  } cases[] = {{L"c.save", 2, 4}, {L"\u0416\u0443\u043a.save", 4, 2}, {kDamaged, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Row);
    TWindowDriver w((dir_.Path() / c.File).native());
    EXPECT_EQ(w.Form().Path(), Folder());
    EXPECT_EQ(w.SelectedRow(), c.Row);
    EXPECT_EQ(w.Text(c.Row, 0), c.File);
    EXPECT_EQ(w.PreviewSize().cx, c.PreviewWidth);
    EXPECT_EQ(GetFocus(), w.List());
  }
}

TEST_F(Win32Window, ASaveWrittenInTheFolderAppearsWithoutF5AndTheSelectionStays) {
  TWindowDriver w(Folder());
  EXPECT_FALSE(w.Form().Cycle().LookingNowAndThen()) << "the system watches the folder";
  w.ClickRow(2);
  ASSERT_EQ(w.Text(w.SelectedRow(), 0), L"c.save");
  savewriter::WriteFile(dir_.Path() / L"0 new.save", savewriter::BuildSave(savewriter::SampleSave(2, 1, 1)));
  EXPECT_TRUE(w.PumpUntil([&] { return w.RowCount() == 6; }, 15));
  EXPECT_EQ(w.Text(0, 0), L"0 new.save");
  EXPECT_EQ(w.Text(w.SelectedRow(), 0), L"c.save");
}

TEST_F(Win32Window, ColumnsFitTheirTextsAtEveryLoadTheLastFillsTheListAndTheUsersWidthsStayUntilTheNext) {
  TWindowDriver w(Folder());
  ASSERT_EQ(w.Form().Dpi(), 96u) << "the widths are at 96 DPI";
  const HWND list = w.List();
  auto width = [&](int column) { return int(SendMessageW(list, LVM_GETCOLUMNWIDTH, WPARAM(column), 0)); };
  auto clientWidth = [&] {
    RECT client{};
    GetClientRect(list, &client);
    return int(client.right);
  };
  // Short texts: the layout's widths, no narrower.
  const int layout[scColumnCount] = {128, 200, 50, 150, 128, 64};
  for (int column = 0; column < scColumnCount; ++column) EXPECT_GE(width(column), layout[column]) << column;
  // A wider window: the last column takes the room the others leave.
  const int name = width(scName);
  SetWindowPos(w.Form().Handle(), nullptr, 0, 0, 1200, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  w.Pump();
  int sum = 0;
  for (int column = 0; column < scColumnCount; ++column) sum += width(column);
  EXPECT_EQ(sum, clientWidth());
  EXPECT_EQ(width(scName), name);
  // A name of 300 letters widens its column to the cap, three times the
  // layout's widest column, at the next load.
  savewriter::SaveContent save = savewriter::SampleSave(3, 2, 2);
  save.Name = std::u16string(300, u'W');
  savewriter::WriteFile(dir_.Path() / L"long.save", savewriter::BuildSave(save));
  w.PressKey(VK_F5);
  ASSERT_TRUE(w.PumpUntil([&] { return w.RowCount() == 6; }));
  EXPECT_EQ(width(scName), 600);
  // The user's width stays through a change of the window's size, until the
  // next load fits the columns again.
  SendMessageW(list, LVM_SETCOLUMNWIDTH, scName, 250);
  SetWindowPos(w.Form().Handle(), nullptr, 0, 0, 1100, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  w.Pump();
  EXPECT_EQ(width(scName), 250);
  const int loads = w.Form().LoadsCompleted();
  w.PressKey(VK_F5);
  w.WaitForLoads(loads + 1);
  EXPECT_EQ(width(scName), 600);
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

TEST_F(Win32Window, ADpiChangeScalesTheDefinitionTheFontAndTheColumns) {
  TWindowDriver w(Folder());
  TfrmMain& f = w.Form();
  ASSERT_EQ(f.Dpi(), 96u);
  int before[scColumnCount] = {};
  for (int column = 0; column < scColumnCount; ++column)
    before[column] = int(SendMessageW(f.lstMain(), LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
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
      {"the list", f.lstMain(), 895},  {"the splitter", f.splMain(), 5},       {"the preview", f.imgView(), 216},
      {"the button", f.btnPath(), 72}, {"the folder line", f.lblPath(), 1024},
  };
  for (const auto& c : cases) EXPECT_EQ(TWindowDriver::Width(c.Control), c.Width) << c.Name;
  // The columns' widths at the new scale, rounded (the last one fills the
  // rest).
  for (int column = 0; column + 1 < scColumnCount; ++column)
    EXPECT_EQ(SendMessageW(f.lstMain(), LVM_GETCOLUMNWIDTH, WPARAM(column), 0), (before[column] * 3 + 1) / 2) << column;
  // The definition's 8-point font (11 pixels at 96 DPI) at 144 DPI.
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(f.btnPath(), WM_GETFONT, 0, 0)), sizeof(font), &font);
  EXPECT_EQ(font.lfHeight, -17);
}

TEST(Win32WindowFrame, AFrameIsMovedAndShrunkIntoTheWorkArea) {
  const RECT work{0, 0, 1280, 984};
  const struct {
    const char* Name;
    RECT Frame, Work, Fitted;
  } cases[] = {
      {"within: kept", {100, 100, 844, 548}, work, {100, 100, 844, 548}},
      {"beyond the bottom right: moved", {700, 600, 1444, 1048}, work, {536, 536, 1280, 984}},
      {"beyond the top left: moved", {-50, -20, 694, 428}, work, {0, 0, 744, 448}},
      {"too wide: as wide as the area", {300, 10, 1800, 910}, work, {0, 10, 1280, 910}},
      {"too large both ways", {0, 0, 800, 600}, {0, 0, 640, 400}, {0, 0, 640, 400}},
      {"on a monitor to the right, below a taskbar at the top",
       {0, 0, 800, 600},
       {1280, 40, 1920, 520},
       {1280, 40, 1920, 520}},
  };
  for (const auto& c : cases) {
    const RECT fitted = win32window::FitToWorkArea(c.Frame, c.Work);
    EXPECT_EQ(fitted.left, c.Fitted.left) << c.Name;
    EXPECT_EQ(fitted.top, c.Fitted.top) << c.Name;
    EXPECT_EQ(fitted.right, c.Fitted.right) << c.Name;
    EXPECT_EQ(fitted.bottom, c.Fitted.bottom) << c.Name;
  }
}

TEST(Win32WindowFrame, TheDefinitionFitsASmallWorkAreaAndOneAt192Dpi) {
  // At 192 DPI the definition's 744 x 409 client area is 1488 x 818: wider
  // than a 1280-pixel screen, so the window takes its whole width.
  const RECT at192 = win32window::DefinitionFrame(192, {300, 100}, {0, 0, 1280, 984});
  EXPECT_EQ(at192.left, 0);
  EXPECT_EQ(at192.right, 1280);
  EXPECT_EQ(at192.top, 100);
  EXPECT_GT(at192.bottom - at192.top, 818);
  EXPECT_LE(at192.bottom, 984);
  const RECT small = win32window::DefinitionFrame(96, {50, 50}, {0, 0, 640, 400});
  EXPECT_EQ(small.left, 0);
  EXPECT_EQ(small.top, 0);
  EXPECT_EQ(small.right, 640);
  EXPECT_EQ(small.bottom, 400);
  const RECT roomy = win32window::DefinitionFrame(96, {10, 10}, {0, 0, 1280, 984});
  EXPECT_EQ(roomy.left, 10);
  EXPECT_EQ(roomy.top, 10);
  EXPECT_GT(roomy.right - roomy.left, 744);
  EXPECT_LT(roomy.right - roomy.left, 800);
}

}  // namespace

// What the clipboard holds: its text, the files of its file list, and the
// drop effect it asks for (0 for none).
struct TClipboardContents {
  std::wstring Text;
  std::vector<std::wstring> Files;
  DWORD DropEffect = 0;
};

std::vector<std::wstring> DroppedFiles(HDROP drop) {
  std::vector<std::wstring> files;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring name(DragQueryFileW(drop, i, nullptr, 0), L'\0');
    DragQueryFileW(drop, i, name.data(), UINT(name.size() + 1));
    files.push_back(name);
  }
  return files;
}

TClipboardContents ReadClipboard() {
  TClipboardContents contents;
  if (!OpenClipboard(nullptr)) return contents;
  if (HANDLE text = GetClipboardData(CF_UNICODETEXT)) {
    contents.Text = static_cast<const wchar_t*>(GlobalLock(text));
    GlobalUnlock(text);
  }
  if (HANDLE drop = GetClipboardData(CF_HDROP)) contents.Files = DroppedFiles(static_cast<HDROP>(drop));
  if (HANDLE effect = GetClipboardData(RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT))) {
    contents.DropEffect = *static_cast<const DWORD*>(GlobalLock(effect));
    GlobalUnlock(effect);
  }
  CloseClipboard();
  return contents;
}

// Text alone on the clipboard, as another program leaves it.
void PutOnClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// A row's menu as it was shown: its entries, the point it was shown at, the
// row selected meanwhile; answered with the entry choose() gives.
struct TMenuRecord {
  int Calls = 0;
  std::vector<std::wstring> Entries;
  UINT DefaultId = 0;
  POINT At{};
  int Selected = -1;
};

win32window::TPopupMenu RecordingMenu(TWindowDriver& w, TMenuRecord& record, std::function<UINT()> choose) {
  return [&w, &record, choose = std::move(choose)](HWND, HMENU menu, POINT at) -> UINT {
    ++record.Calls;
    record.Entries.clear();
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      wchar_t text[128] = {};
      GetMenuStringW(menu, UINT(i), text, int(std::size(text)), MF_BYPOSITION);
      record.Entries.push_back(std::to_wstring(GetMenuItemID(menu, i)) + L" " + text);
    }
    record.DefaultId = GetMenuDefaultItem(menu, FALSE, 0);
    record.At = at;
    record.Selected = w.SelectedRow();
    return choose();
  };
}

const std::vector<std::wstring> kMenuEntries = {L"1 &Show in folder", L"2 &Open folder", L"3 Copy &path",
                                                L"4 Copy &name"};

TEST_F(Win32Window, TheMenuKeyShiftF10AndARightClickOpenTheMenuOfTheirRow) {
  TWindowDriver w(Folder());
  TMenuRecord record;
  w.Form().SetPopupMenu(RecordingMenu(w, record, [] { return 0u; }));
  w.ClickRow(2);
  SetFocus(w.List());
  PutOnClipboard(L"before");
  const struct {
    const char* Name;
    std::function<void()> Open;
    int Calls, Row;
  } cases[] = {
      {"the Menu key, at the selected row", [&] { w.TypeKeys({VK_APPS}); }, 1, 2},
      {"Shift+F10, at the selected row",
       [&] {
         w.TypeKeys({VK_SHIFT, VK_F10});
       },
       1, 2},
      {"a right click on another row selects it", [&] { w.RightClick(w.ScreenPointOfRow(4)); }, 1, 4},
      // (and selects none, as a left click there does)
      {"a right click below the rows opens none", [&] { w.RightClick(w.ScreenPointOfRow(w.RowCount())); }, 0, -1},
      {"the Menu key on the button opens none",
       [&] {
         SetFocus(w.Form().btnPath());
         w.TypeKeys({VK_APPS});
       },
       0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    record = {};
    c.Open();
    ASSERT_EQ(record.Calls, c.Calls);
    EXPECT_EQ(w.SelectedRow(), c.Row);
    if (c.Calls == 0) continue;
    EXPECT_EQ(record.Entries, kMenuEntries);
    EXPECT_EQ(record.DefaultId, 1u);
    EXPECT_EQ(record.Selected, c.Row);
    // Shown over its row.
    RECT row{};
    row.left = LVIR_BOUNDS;
    SendMessageW(w.List(), LVM_GETITEMRECT, WPARAM(c.Row), reinterpret_cast<LPARAM>(&row));
    MapWindowPoints(w.List(), nullptr, reinterpret_cast<POINT*>(&row), 2);
    EXPECT_TRUE(PtInRect(&row, record.At)) << record.At.x << ", " << record.At.y;
  }
  // A menu closed without a choice does nothing.
  EXPECT_TRUE(w.Requests.empty());
  EXPECT_EQ(ReadClipboard().Text, L"before");
  // After Shift+F10 the keys are the list's again: F10's release has not
  // left the window in menu mode.
  w.ClickRow(2);
  SetFocus(w.List());
  w.TypeKeys({VK_SHIFT, VK_F10});
  w.TypeKeys({VK_DOWN});
  EXPECT_EQ(w.SelectedRow(), 3);
}

TEST_F(Win32Window, EachEntryOfTheRowMenuActsOnTheSaveItWasOpenedOnEvenAfterAReload) {
  wchar_t windows[MAX_PATH] = {};
  GetSystemWindowsDirectoryW(windows, MAX_PATH);
  const std::wstring explorer = std::wstring(windows) + L"\\explorer.exe";
  const std::wstring damaged = Folder() + L"\\" + kDamaged;
  const struct {
    const char* Name;
    UINT Entry;
    int Row;
    const wchar_t* Change;  // a file written (or, with '-' first, deleted) while the menu is open
    std::wstring Parameters, Text;
    std::vector<std::wstring> Files;
  } cases[] = {
      {"Show in folder", 1, 3, nullptr, L"/select,\"" + damaged + L"\"", L"before", {}},
      {"Open folder", 2, 3, nullptr, L"\"" + Folder() + L"\"", L"before", {}},
      {"Copy path", 3, 3, nullptr, L"", damaged, {damaged}},
      {"Copy name", 4, 4, nullptr, L"", L"\u0416\u0443\u043a.save", {}},
      {"Copy path of a row moved by a reload",
       3,
       0,
       L"0 new.save",
       L"",
       Folder() + L"\\A.save",
       {Folder() + L"\\A.save"}},
      {"Copy name of a save deleted meanwhile", 4, 1, L"-b.save", L"", L"before", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    WriteFixture(dir.Path());
    TWindowDriver w(dir.Path().native());
    TMenuRecord record;
    w.Form().SetPopupMenu(RecordingMenu(w, record, [&] {
      if (c.Change) {
        if (c.Change[0] == L'-')
          fs::remove(dir.Path() / (c.Change + 1));
        else
          savewriter::WriteFile(dir.Path() / c.Change, savewriter::BuildSave(savewriter::SampleSave(2, 1, 1)));
        const int loads = w.Form().LoadsCompleted();
        w.Form().Cycle().Reload();
        w.WaitForLoads(loads + 1);
      }
      return c.Entry;
    }));
    PutOnClipboard(L"before");
    w.RightClick(w.ScreenPointOfRow(c.Row));
    ASSERT_EQ(record.Calls, 1);
    // The case's folder is not the fixture's: its own paths.
    auto here = [&](std::wstring text) {
      for (std::size_t at; (at = text.find(Folder())) != std::wstring::npos;)
        text.replace(at, Folder().size(), dir.Path().native());
      return text;
    };
    if (c.Parameters.empty()) {
      EXPECT_TRUE(w.Requests.empty());
    } else {
      ASSERT_EQ(w.Requests.size(), 1u);
      EXPECT_EQ(w.Requests[0].Program, explorer);
      EXPECT_EQ(w.Requests[0].Parameters, here(c.Parameters));
    }
    const TClipboardContents clipboard = ReadClipboard();
    EXPECT_EQ(clipboard.Text, here(c.Text));
    std::vector<std::wstring> files;
    for (const std::wstring& file : c.Files) files.push_back(here(file));
    EXPECT_EQ(clipboard.Files, files);
    EXPECT_EQ(clipboard.DropEffect, files.empty() ? 0u : DWORD(DROPEFFECT_COPY));
  }
}

TEST_F(Win32Window, CtrlCCopiesTheSelectedSaveFromListOrButtonAndCtrlWClosesTheWindow) {
  TWindowDriver w(Folder());
  w.ClickRow(1);
  const struct {
    const char* Name;
    HWND Focus;
  } cases[] = {{"the list", w.List()}, {"the button", w.Form().btnPath()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PutOnClipboard(L"before");
    SetFocus(c.Focus);
    w.TypeKeys({VK_CONTROL, 'C'});
    const TClipboardContents clipboard = ReadClipboard();
    EXPECT_EQ(clipboard.Text, Folder() + L"\\b.save");
    EXPECT_EQ(clipboard.Files, std::vector<std::wstring>{Folder() + L"\\b.save"});
    EXPECT_EQ(clipboard.DropEffect, DWORD(DROPEFFECT_COPY));
  }
  // C alone types in the list: it goes to the file name that begins so.
  SetFocus(w.List());
  w.TypeKeys({'C'});
  EXPECT_EQ(w.SelectedRow(), 2);
  const HWND window = w.Form().Handle();
  w.TypeKeys({VK_CONTROL, 'W'});
  EXPECT_TRUE(w.PumpUntil([&] { return !IsWindow(window); }, 5));
}

// Formats a data object offers, and the files of its file list.
std::vector<std::wstring> FilesOf(IDataObject* data) {
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return {};
  std::vector<std::wstring> files = DroppedFiles(static_cast<HDROP>(medium.hGlobal));
  ReleaseStgMedium(&medium);
  return files;
}

TEST_F(Win32Window, ARowDraggedOutCarriesItsFileForCopyingOnlyAndTheListStaysAsItWas) {
  TWindowDriver w(Folder());
  struct {
    int Calls = 0;
    std::vector<std::wstring> Files;
    DWORD Effects = 0;
  } drag;
  w.Form().SetDragDrop([&drag](IDataObject* data, DWORD effects) {
    ++drag.Calls;
    drag.Files = FilesOf(data);
    drag.Effects = effects;
  });
  const std::vector<std::wstring> before = w.Column(0);
  // Pressed on row 3 (not the selected one) and pulled out of the window.
  RECT window{};
  GetWindowRect(w.Form().Handle(), &window);
  const POINT from = w.ScreenPointOfRow(3);
  w.DragMouse(from, {from.x + 40, window.bottom + 30});
  ASSERT_EQ(drag.Calls, 1);
  EXPECT_EQ(drag.Files, std::vector<std::wstring>{Folder() + L"\\" + kDamaged});
  EXPECT_EQ(drag.Effects, DWORD(DROPEFFECT_COPY));
  EXPECT_EQ(w.Column(0), before);
  EXPECT_TRUE(fs::exists(dir_.Path() / kDamaged));
}

TEST_F(Win32Window, TheShellsDataObjectOfASaveListsItsFile) {
  const std::wstring file = Folder() + L"\\c.save";
  const win32window::TComRef<IDataObject> data = win32window::FileDataObject(file);
  ASSERT_TRUE(data);
  EXPECT_EQ(FilesOf(data.Get()), std::vector<std::wstring>{file});
  EXPECT_FALSE(win32window::FileDataObject(Folder() + L"\\no such.save"));
}

TEST_F(Win32Window, TheFocusedControlHasAFrameInTheHighlightColour) {
  TWindowDriver w(Folder());
  const std::uint32_t highlight = Rgb(GetSysColor(COLOR_HIGHLIGHT));
  // The highlighted pixels of the outer two rings, at the middle of each
  // edge: ring 0 is the outermost. (The default button draws a ring of its
  // own, one pixel wide, in the same colour.)
  auto highlighted = [&](HWND control, int ring) {
    SIZE size{};
    const std::vector<std::uint32_t> pixels = TWindowDriver::Capture(control, size, true);
    auto at = [&](int x, int y) { return pixels[std::size_t(y) * std::size_t(size.cx) + std::size_t(x)]; };
    return int(at(ring, size.cy / 2) == highlight) + int(at(size.cx - 1 - ring, size.cy / 2) == highlight) +
           int(at(size.cx / 2, ring) == highlight) + int(at(size.cx / 2, size.cy - 1 - ring) == highlight);
  };
  const struct {
    const char* Name;
    HWND Focus, Other;
  } cases[] = {{"the list", w.List(), w.Form().btnPath()},
               {"the button", w.Form().btnPath(), w.List()},
               {"the list again", w.List(), w.Form().btnPath()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetFocus(c.Focus);
    w.PumpFor(200);
    EXPECT_EQ(highlighted(c.Focus, 0), 4);
    EXPECT_EQ(highlighted(c.Focus, 1), 4);
    EXPECT_EQ(highlighted(c.Other, 1), 0);
  }
}

// A drop target that takes a copy: what it was offered and given.
class TCopyTarget final : public IDropTarget {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
      *object = static_cast<IDropTarget*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    Offered = *effect;
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    Files = FilesOf(data);
    *effect &= DROPEFFECT_COPY;
    ++Drops;
    return S_OK;
  }

  DWORD Offered = 0;
  std::vector<std::wstring> Files;
  int Drops = 0;
};

TEST_F(Win32Window, ARowDraggedWithTheMouseOntoADropTargetIsDroppedThereAsACopy) {
  TWindowDriver w(Folder());
  RECT window{};
  GetWindowRect(w.Form().Handle(), &window);
  // A window below the program's that takes files (not a static control,
  // which the pointer passes through).
  const HWND target =
      CreateWindowExW(WS_EX_TOPMOST, WC_LISTBOXW, L"", WS_POPUP | WS_VISIBLE | WS_BORDER, window.left,
                      window.bottom + 20, 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(target);
  TCopyTarget drop;
  ASSERT_EQ(RegisterDragDrop(target, &drop), S_OK);
  const POINT from = w.ScreenPointOfRow(2), to{window.left + 100, window.bottom + 70};
  // The drag runs its own loop on the window's thread; the mouse is moved
  // from another, as the user's hand would.
  auto mouse = [](POINT at, DWORD button) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = LONG((at.x * 65536 + 32768) / GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = LONG((at.y * 65536 + 32768) / GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | button;
    return input;
  };
  std::vector<INPUT> steps{mouse(from, 0), mouse(from, MOUSEEVENTF_LEFTDOWN)};
  for (int step = 1; step <= 8; ++step)
    steps.push_back(mouse({from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8}, 0));
  steps.push_back(mouse(to, 0));
  steps.push_back(mouse(to, MOUSEEVENTF_LEFTUP));
  const HANDLE mover = CreateThread(
      nullptr, 0,
      [](void* parameter) -> DWORD {
        auto* inputs = static_cast<std::vector<INPUT>*>(parameter);
        for (INPUT& input : *inputs) {
          SendInput(1, &input, sizeof(INPUT));
          Sleep(60);
        }
        return 0;
      },
      &steps, 0, nullptr);
  ASSERT_TRUE(mover);
  w.PumpUntil([&] { return WaitForSingleObject(mover, 0) == WAIT_OBJECT_0; }, 10);
  w.PumpFor(200);
  CloseHandle(mover);
  RevokeDragDrop(target);
  DestroyWindow(target);
  EXPECT_EQ(drop.Drops, 1);
  EXPECT_EQ(drop.Offered, DWORD(DROPEFFECT_COPY));
  EXPECT_EQ(drop.Files, std::vector<std::wstring>{Folder() + L"\\c.save"});
  EXPECT_TRUE(fs::exists(dir_.Path() / L"c.save"));
}
