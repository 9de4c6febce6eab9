// The entry points COM finds in the handler's DLL. The installer writes the
// registration itself, so the DLL has no self-registration.
#include <windows.h>

#include <new>

#include "win32thumbnail/ThumbnailProvider.h"

extern "C" {

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(clsid, win32thumbnail::kThumbnailProviderClsid)) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) win32thumbnail::TClassFactory();
  if (!factory) return E_OUTOFMEMORY;
  const HRESULT result = factory->QueryInterface(iid, object);
  factory->Release();
  return result;
}

HRESULT STDAPICALLTYPE DllCanUnloadNow() { return win32thumbnail::ModuleReferences().load() == 0 ? S_OK : S_FALSE; }

}  // extern "C"
