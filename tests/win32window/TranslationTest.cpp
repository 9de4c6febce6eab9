// The Windows window and the text table under an interface language that
// the program has a translation for and one it has not: both from the
// string tables built into the program from the translation files, or both
// untranslated. Each run has its language in PELLOMAR_TEST_UI (with LC_ALL
// set to match).
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "../support/RunProgramWin32.h"
#include "../support/TempDir.h"
#include "SaveWriter.h"
#include "WindowDriver.h"
#include "platform/utf8.h"
#include "text/ResourceTranslation.h"
#include "text/Texts.h"

namespace {

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, int(std::size(text)));
  return text;
}

struct TLanguageCase {
  const char* Ui;
  std::uint16_t Language;
  bool Translated;
  const wchar_t* Button;
  const wchar_t* Preview;
  const wchar_t* Titles[scColumnCount];
  const wchar_t* PlayTime;    // of 93,784 seconds
  const wchar_t* NoPlayTime;  // of none
  const wchar_t* NoTimeStamp;
  const wchar_t* Incomplete;  // the tooltip of a damaged save
  const wchar_t* Menu[4];     // a row's menu
};

const TLanguageCase kLanguages[] = {
    {"ru",
     0x19,
     true,
     L"&\u041f\u0443\u0442\u044c",
     L"\u0441\u043d\u0438\u043c\u043e\u043a \u044d\u043a\u0440\u0430\u043d\u0430",
     {L"\u0424\u0430\u0439\u043b", L"\u041d\u0430\u0437\u0432\u0430\u043d\u0438\u0435",
      L"\u0413\u043b\u0430\u0432\u0430", L"\u0412\u0440\u0435\u043c\u044f \u0438\u0433\u0440\u044b",
      L"\u0414\u0430\u0442\u0430 \u0438 \u0432\u0440\u0435\u043c\u044f", L"\u041c\u0438\u0440"},
     // The Russian rule's plural words.
     L"1 \u0434\u0435\u043d\u044c, 2 \u0447\u0430\u0441\u0430, 3 \u043c\u0438\u043d\u0443\u0442\u044b",
     L"0 \u0434\u043d\u0435\u0439, 0 \u0447\u0430\u0441\u043e\u0432, 0 \u043c\u0438\u043d\u0443\u0442",
     L"<\u043d\u0435\u0442>",
     L"\u042d\u0442\u043e \u0441\u043e\u0445\u0440\u0430\u043d\u0435\u043d\u0438\u0435 \u043d\u0435 "
     L"\u0443\u0434\u0430\u043b\u043e\u0441\u044c \u043f\u0440\u043e\u0447\u0438\u0442\u0430\u0442\u044c "
     L"\u043f\u043e\u043b\u043d\u043e\u0441\u0442\u044c\u044e.",
     {L"&\u041f\u043e\u043a\u0430\u0437\u0430\u0442\u044c \u0432 \u043f\u0430\u043f\u043a\u0435",
      L"&\u041e\u0442\u043a\u0440\u044b\u0442\u044c \u043f\u0430\u043f\u043a\u0443",
      L"\u041a\u043e\u043f\u0438\u0440\u043e\u0432\u0430\u0442\u044c \u043f&\u0443\u0442\u044c",
      L"\u041a\u043e\u043f\u0438\u0440\u043e\u0432\u0430\u0442\u044c &\u0438\u043c\u044f"}},
    {"de",
     0x07,
     true,
     L"&Pfad",
     L"Bildschirmfoto",
     {L"Datei", L"Name", L"Kapitel", L"Spielzeit", L"Datum/Zeit", L"Welt"},
     L"1 Tag, 2 Stunden, 3 Minuten",
     L"0 Tage, 0 Stunden, 0 Minuten",
     L"<keine>",
     L"Dieser Spielstand konnte nicht vollst\u00e4ndig gelesen werden.",
     {L"Im &Ordner zeigen", L"Ordner \u00f6&ffnen", L"&Pfad kopieren", L"&Namen kopieren"}},
    // No translation: neither another language's texts nor the names the
    // program keeps its messages under.
    {"en",
     0x09,
     false,
     L"&Path",
     L"screenshot",
     {L"File", L"Name", L"Chapter", L"PlayTime", L"DateTime", L"World"},
     L"1 day, 2 hours, 3 minutes",
     L"0 days, 0 hours, 0 minutes",
     L"<none>",
     L"This save could not be read completely.",
     {L"&Show in folder", L"&Open folder", L"Copy &path", L"Copy &name"}},
};

TEST(Win32Translation, TheWindowAndTheTextTableFollowTheInterfaceLanguageTogether) {
  const char* ui = std::getenv("PELLOMAR_TEST_UI");
  ASSERT_TRUE(ui) << "PELLOMAR_TEST_UI names the run's language";
  const TLanguageCase* c = nullptr;
  for (const TLanguageCase& l : kLanguages)
    if (std::string(l.Ui) == ui) c = &l;
  ASSERT_TRUE(c) << ui;
  OleInitialize(nullptr);
  const auto translation = text::TResourceTranslation::ForUserLanguage();
  EXPECT_EQ(translation->Language(), c->Language);
  EXPECT_EQ(!translation->Empty(), c->Translated);
  text::SetTextSource(text::MakeResourceTextSource(translation));
  text::InitializeTexts();

  TempDir dir;
  savewriter::WriteFile(dir.Path() / L"a.save", savewriter::BuildSave(savewriter::FullSampleSave()));
  savewriter::WriteFile(dir.Path() / L"b.save", savewriter::Bytes(3, 0));
  {
    TWindowDriver w(dir.Path().native(), win32window::TranslatedWindowTexts(*translation));
    EXPECT_EQ(TextOf(w.Form().Handle()), L"Pellomar");
    EXPECT_EQ(TextOf(w.Form().btnPath()), c->Button);
    EXPECT_EQ(w.Form().Preview().Caption(), c->Preview);
    for (int column = 0; column < scColumnCount; ++column) {
      wchar_t title[64] = {};
      HDITEMW item{};
      item.mask = HDI_TEXT;
      item.pszText = title;
      item.cchTextMax = int(std::size(title));
      SendMessageW(w.Header(), HDM_GETITEMW, WPARAM(column), reinterpret_cast<LPARAM>(&item));
      EXPECT_EQ(std::wstring(title), c->Titles[column]) << column;
    }
    EXPECT_EQ(w.Text(0, 3), c->PlayTime);
    EXPECT_EQ(w.Text(1, 3), c->NoPlayTime);
    EXPECT_EQ(w.Text(1, 4), c->NoTimeStamp);
    // The load cycle's texts from the same translation: the damaged save's
    // tooltip, with the pointer away from the list.
    SetCursorPos(0, 0);
    EXPECT_EQ(w.InfoTip(1), c->Incomplete);
    // A row's menu, opened by a right click on the row.
    std::vector<std::wstring> menu;
    w.Form().SetPopupMenu([&menu](HWND, HMENU shown, POINT) {
      for (int i = 0; i < GetMenuItemCount(shown); ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(shown, UINT(i), text, int(std::size(text)), MF_BYPOSITION);
        menu.push_back(text);
      }
      return 0u;
    });
    w.RightClick(w.ScreenPointOfRow(0));
    EXPECT_EQ(menu, std::vector<std::wstring>(std::begin(c->Menu), std::end(c->Menu)));
  }
  // The lister takes the same translation: the window's titles and the
  // text table's words.
  std::wstring lister = PELLOMAR_CLI_PATH;
  for (wchar_t& ch : lister)
    if (ch == L'/') ch = L'\\';
  const TWin32ProgramResult run = RunWin32Program(lister, {dir.Path().native()}, {});
  ASSERT_EQ(run.Status, 0u) << run.Err;
  auto utf8 = [](const wchar_t* wide) {
    const std::wstring text(wide);
    return platform::ToUtf8(std::u16string(text.begin(), text.end()));
  };
  EXPECT_EQ(run.Out.rfind(utf8(c->Titles[0]), 0), 0u) << run.Out;
  EXPECT_NE(run.Out.find(utf8(c->Titles[5])), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find(utf8(c->PlayTime)), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find(utf8(c->NoTimeStamp)), std::string::npos) << run.Out;
  OleUninitialize();
}

}  // namespace
