// The program entry of the Windows window: OLE for the folder dialog and
// for a row dragged out of the list, the window, and the message loop until
// the window closes.
#include <windows.h>

#include "platform/native.h"
#include "platform/win32_scoped.h"
#include "text/ResourceTranslation.h"
#include "text/Texts.h"
#include "win32window/MainForm.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  const platform::TOleInitialize ole;
  // The texts and the window's definition in the user's language, together.
  const auto translation = text::TResourceTranslation::ForUserLanguage();
  if (!translation->Empty()) text::SetTextSource(text::MakeResourceTextSource(translation));
  text::InitializeTexts();
  win32window::TfrmMain form(platform::CommandLineArguments(0, nullptr),
                             win32window::TranslatedWindowTexts(*translation));
  form.SetQuitOnDestroy(true);
  ShowWindow(form.Handle(), show);
  UpdateWindow(form.Handle());
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (form.PreTranslateMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return int(message.wParam);
}
