/*
 * Turns a save's screenshot into a bitmap for the shell by way of two COM objects: a class factory
 * that makes providers, and a provider that is first given a stream and then asked for the
 * thumbnail. GetThumbnail checks how the file begins, reads it up to the screenshot, shrinks that
 * and copies it into a DIB section. Both objects count themselves in one module-wide counter,
 * which also takes the server locks, and each deletes itself when its own reference count reaches
 * zero.
 */
#include "win32thumbnail/ThumbnailProvider.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/win32_stream.h"
#include "savedata/SaveReader.h"
#include "savedata/Thumbnail.h"
#include "savedata/VordaSaves.h"

namespace win32thumbnail {

namespace {

// The thumbnail as the shell takes it: a DIB section of 32 bits a pixel,
// blue, green, red and an opaque fourth byte, top row first (a negative
// height).
HBITMAP DibSection(const thumbnail::TRgbImage& image) {
  BITMAPINFO info;
  std::memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image.Width;
  info.bmiHeader.biHeight = -image.Height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  }
  auto* target = static_cast<std::uint8_t*>(bits);
  const std::uint8_t* source = image.Pixels.data();
  // The rows are copied as one run: at 32 bits a pixel a DIB row always ends on a four-byte
  // boundary, so it has no padding to skip. An image of 256 x 144 takes 36864 steps, reading
  // 110592 bytes and writing 147456.
  const std::size_t pixels = std::size_t(image.Width) * std::size_t(image.Height);
  for (std::size_t i = 0; i < pixels; ++i, source += 3, target += 4) {
    target[0] = source[2];
    target[1] = source[1];
    target[2] = source[0];
    target[3] = 0xFF;
  }
  return bitmap;
}

}  // namespace

std::atomic<long>& ModuleReferences() {
  static std::atomic<long> references{0};
  return references;
}

TThumbnailProvider::TThumbnailProvider() { ++ModuleReferences(); }

TThumbnailProvider::~TThumbnailProvider() {
  if (stream_) stream_->Release();
  --ModuleReferences();
}

HRESULT TThumbnailProvider::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // The class inherits IUnknown twice. It is answered through the IThumbnailProvider base each
  // time, because COM compares objects by their IUnknown pointer.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(IThumbnailProvider))) {
    *object = static_cast<IThumbnailProvider*>(this);
  } else if (IsEqualIID(iid, __uuidof(IInitializeWithStream))) {
    *object = static_cast<IInitializeWithStream*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG TThumbnailProvider::AddRef() { return ++references_; }

ULONG TThumbnailProvider::Release() {
  // The count left is kept in a local, since references_ is gone once the object has deleted
  // itself.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT TThumbnailProvider::Initialize(IStream* stream, DWORD) {
  if (!stream) return E_INVALIDARG;
  // A second stream is refused, not swapped in, so the one AddRef below is matched by the one
  // Release in the destructor.
  if (stream_) return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
  stream->AddRef();
  stream_ = stream;
  return S_OK;
}

HRESULT TThumbnailProvider::GetThumbnail(UINT side, HBITMAP* bitmap, WTS_ALPHATYPE* alpha) {
  if (!bitmap || !alpha) return E_POINTER;
  *bitmap = nullptr;
  *alpha = WTSAT_UNKNOWN;
  if (!stream_) return E_UNEXPECTED;
  if (side == 0 || side > kMaxThumbnailSide) return E_INVALIDARG;
  // No exception may leave a COM call: a screenshot or thumbnail without
  // memory ends the call with an error instead.
  try {
    platform::TStreamSource source(*stream_);
    if (!BeginsLikeSave(source)) return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
    thumbnail::TRgbImage image;
    {
      // Only a whole screenshot counts: one cut short or with fewer pixels
      // than it states would show its damage as if it were the picture. The
      // screenshot is let go before the thumbnail's bitmap is made.
      TVordaSave save{platform::TNativeString{}};
      TSaveReader reader;
      reader.SetExtent(TReadExtent::kUpToScreenshot);
      if (!reader.ReadSource(source, save) || !save.Screenshot) return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
      image = thumbnail::MakeThumbnail(*save.Screenshot, int(side));
    }
    if (image.Width <= 0 || image.Height <= 0) return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
    *bitmap = DibSection(image);
    // alpha still says WTSAT_UNKNOWN here; it changes only once there is a bitmap to describe.
    if (!*bitmap) return E_OUTOFMEMORY;
    *alpha = WTSAT_RGB;
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

TClassFactory::TClassFactory() { ++ModuleReferences(); }

TClassFactory::~TClassFactory() { --ModuleReferences(); }

HRESULT TClassFactory::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG TClassFactory::AddRef() { return ++references_; }

ULONG TClassFactory::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT TClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  auto* provider = new (std::nothrow) TThumbnailProvider();
  if (!provider) return E_OUTOFMEMORY;
  // The provider starts with one reference. When the interface is found the count goes to 2 and
  // Release leaves the caller's 1; when it is not, Release takes it from 1 to 0 and the provider
  // is deleted.
  const HRESULT result = provider->QueryInterface(iid, object);
  provider->Release();
  return result;
}

HRESULT TClassFactory::LockServer(BOOL lock) {
  // Locks share the counter with the live objects, so a held lock keeps DllCanUnloadNow at S_FALSE
  // even when no object is left.
  if (lock) {
    ++ModuleReferences();
  } else {
    --ModuleReferences();
  }
  return S_OK;
}

}  // namespace win32thumbnail
