#include "win32window/SaveTransfer.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>

namespace win32window {

namespace {

// Moveable global memory holding size bytes of data.
HGLOBAL GlobalCopy(const void* data, std::size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return nullptr;
  void* target = GlobalLock(memory);
  if (!target) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(target, data, size);
  GlobalUnlock(memory);
  return memory;
}

HGLOBAL TextMemory(const std::wstring& text) { return GlobalCopy(text.c_str(), (text.size() + 1) * sizeof(wchar_t)); }

UINT PreferredDropEffectFormat() { return RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT); }

// The clipboard, opened for owner. Another program may hold it for a
// moment; it is asked a few times before giving up.
class TClipboard {
 public:
  explicit TClipboard(HWND owner) {
    for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
      open_ = OpenClipboard(owner) != FALSE;
      if (!open_) Sleep(10);
    }
  }
  ~TClipboard() {
    if (open_) CloseClipboard();
  }
  TClipboard(const TClipboard&) = delete;
  TClipboard& operator=(const TClipboard&) = delete;
  bool Open() const { return open_; }
  // Hands memory to the clipboard, which owns it from then on.
  bool Put(UINT format, HGLOBAL memory) {
    if (!memory) return false;
    if (SetClipboardData(format, memory)) return true;
    GlobalFree(memory);
    return false;
  }

 private:
  bool open_ = false;
};

// Follows the left mouse button and Esc, with the system's cursors.
class TDropSource final : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropSource)) {
      *object = static_cast<IDropSource*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the stack for the whole of DoDragDrop.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

}  // namespace

HGLOBAL FileDropMemory(const std::wstring& path) {
  // The header, then the names, each ended by a null, and one null more.
  const std::size_t size = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!memory) return nullptr;
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  if (!drop) {
    GlobalFree(memory);
    return nullptr;
  }
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return memory;
}

bool CopyFileToClipboard(HWND owner, const std::wstring& path, const std::wstring& text) {
  TClipboard clipboard(owner);
  if (!clipboard.Open() || !EmptyClipboard()) return false;
  const DWORD effect = DROPEFFECT_COPY;
  const bool file = clipboard.Put(CF_HDROP, FileDropMemory(path));
  if (file) clipboard.Put(PreferredDropEffectFormat(), GlobalCopy(&effect, sizeof(effect)));
  return clipboard.Put(CF_UNICODETEXT, TextMemory(text)) && file;
}

bool CopyTextToClipboard(HWND owner, const std::wstring& text) {
  TClipboard clipboard(owner);
  return clipboard.Open() && EmptyClipboard() && clipboard.Put(CF_UNICODETEXT, TextMemory(text));
}

TComRef<IDataObject> FileDataObject(const std::wstring& path) {
  TComRef<IDataObject> data;
  PIDLIST_ABSOLUTE item = nullptr;
  if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr)) || !item) return data;
  // The data object of one item, as its folder gives it to Explorer.
  TComRef<IShellFolder> folder;
  PCUITEMID_CHILD child = nullptr;
  if (SUCCEEDED(SHBindToParent(item, IID_IShellFolder, reinterpret_cast<void**>(folder.Put()), &child)) && folder)
    folder.Get()->GetUIObjectOf(nullptr, 1, &child, IID_IDataObject, nullptr, reinterpret_cast<void**>(data.Put()));
  ILFree(item);
  if (data) {
    // Told to Explorer as the only sensible action; a drop target that
    // does not read it still gets only the copy DoDragDrop allows.
    FORMATETC format{CLIPFORMAT(PreferredDropEffectFormat()), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    const DWORD effect = DROPEFFECT_COPY;
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalCopy(&effect, sizeof(effect));
    if (medium.hGlobal && FAILED(data.Get()->SetData(&format, &medium, TRUE))) GlobalFree(medium.hGlobal);
  }
  return data;
}

void DragThroughOle(IDataObject* data, DWORD effects) {
  TDropSource source;
  DWORD effect = DROPEFFECT_NONE;
  DoDragDrop(data, &source, effects, &effect);
}

}  // namespace win32window
