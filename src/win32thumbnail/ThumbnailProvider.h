// The Windows shell's thumbnail handler for Vorda saves: the screenshot of a
// save, shrunk as the Linux thumbnailer shrinks it.
#pragma once

#include <windows.h>
// After windows.h:
#include <propsys.h>
#include <thumbcache.h>

#include <atomic>

namespace win32thumbnail {

// The handler's class, under which the installer registers it.
// {55D9D130-E310-4F4B-A4B2-398977EB3381}
inline constexpr CLSID kThumbnailProviderClsid = {
    0x55d9d130, 0xe310, 0x4f4b, {0xa4, 0xb2, 0x39, 0x89, 0x77, 0xeb, 0x33, 0x81}};

// The largest thumbnail handed out, as the Linux thumbnailer's: the shell
// asks for 16 to 2560 pixels; a larger request is a mistake, not a size.
inline constexpr UINT kMaxThumbnailSide = 4096;

// The objects and server locks alive, for DllCanUnloadNow.
std::atomic<long>& ModuleReferences();

// Takes the stream the shell opened on the file once, and gives its
// thumbnail. Only a file that begins as a save is read past its first 30
// bytes, and only up to the end of its screenshot.
class TThumbnailProvider final : public IThumbnailProvider, public IInitializeWithStream {
 public:
  TThumbnailProvider();
  TThumbnailProvider(const TThumbnailProvider&) = delete;
  TThumbnailProvider& operator=(const TThumbnailProvider&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IInitializeWithStream: the file's stream, once.
  HRESULT STDMETHODCALLTYPE Initialize(IStream* stream, DWORD mode) override;

  // IThumbnailProvider: a 32-bit top-down DIB section whose longer side is
  // at most side pixels, opaque; an error and no bitmap for anything but a
  // save with a whole screenshot.
  HRESULT STDMETHODCALLTYPE GetThumbnail(UINT side, HBITMAP* bitmap, WTS_ALPHATYPE* alpha) override;

 private:
  ~TThumbnailProvider();

  std::atomic<ULONG> references_{1};
  IStream* stream_ = nullptr;
};

// Makes thumbnail providers for COM.
class TClassFactory final : public IClassFactory {
 public:
  TClassFactory();
  TClassFactory(const TClassFactory&) = delete;
  TClassFactory& operator=(const TClassFactory&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

 private:
  ~TClassFactory();

  std::atomic<ULONG> references_{1};
};

}  // namespace win32thumbnail
