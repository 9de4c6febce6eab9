// The Windows window and the text table under the Russian interface
// language (the test runs with LC_ALL=ru_RU.UTF-8): both from the string
// tables built into the program from the translation files.
#include <string>

#include "../support/TempDir.h"
#include "SaveWriter.h"
#include "WindowDriver.h"
#include "text/ResourceTranslation.h"
#include "text/Texts.h"

namespace {

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, int(std::size(text)));
  return text;
}

TEST(Win32Translation, TheWindowAndTheTextTableFollowTheRussianInterface) {
  OleInitialize(nullptr);
  const auto translation = text::TResourceTranslation::ForUserLanguage();
  ASSERT_FALSE(translation->Empty()) << "no translation for language " << translation->Language();
  EXPECT_EQ(translation->Language(), 0x19);
  text::SetTextSource(text::MakeResourceTextSource(translation));
  text::InitializeTexts();

  TempDir dir;
  savewriter::WriteFile(dir.Path() / L"a.save", savewriter::BuildSave(savewriter::FullSampleSave()));
  savewriter::WriteFile(dir.Path() / L"b.save", savewriter::Bytes(3, 0));
  {
    TWindowDriver w(dir.Path().native(), win32window::TranslatedWindowTexts(*translation));
    EXPECT_EQ(TextOf(w.Form().Handle()), L"Pellomar");
    EXPECT_EQ(TextOf(w.Form().btnPath()), L"&\u041f\u0443\u0442\u044c");
    EXPECT_EQ(TextOf(w.Form().pnlView()), L"\u0441\u043d\u0438\u043c\u043e\u043a \u044d\u043a\u0440\u0430\u043d\u0430");
    const wchar_t* const titles[] = {L"\u0424\u0430\u0439\u043b",
                                     L"\u041d\u0430\u0437\u0432\u0430\u043d\u0438\u0435",
                                     L"\u0413\u043b\u0430\u0432\u0430",
                                     L"\u0412\u0440\u0435\u043c\u044f \u0438\u0433\u0440\u044b",
                                     L"\u0414\u0430\u0442\u0430 \u0438 \u0432\u0440\u0435\u043c\u044f",
                                     L"\u041c\u0438\u0440"};
    for (int column = 0; column < scColumnCount; ++column) {
      wchar_t title[64] = {};
      HDITEMW item{};
      item.mask = HDI_TEXT;
      item.pszText = title;
      item.cchTextMax = int(std::size(title));
      SendMessageW(w.Header(), HDM_GETITEMW, WPARAM(column), reinterpret_cast<LPARAM>(&item));
      EXPECT_EQ(std::wstring(title), titles[column]) << column;
    }
    // 93,784 seconds: one day, two hours, three minutes, with the Russian
    // rule's plural words; a save without a time stamp says so in Russian.
    EXPECT_EQ(w.Text(0, 3),
              L"1 \u0434\u0435\u043d\u044c, 2 \u0447\u0430\u0441\u0430, 3 \u043c\u0438\u043d\u0443\u0442\u044b");
    EXPECT_EQ(w.Text(1, 3),
              L"0 \u0434\u043d\u0435\u0439, 0 \u0447\u0430\u0441\u043e\u0432, 0 \u043c\u0438\u043d\u0443\u0442");
    EXPECT_EQ(w.Text(1, 4), L"<\u043d\u0435\u0442>");
  }
  OleUninitialize();
}

}  // namespace
