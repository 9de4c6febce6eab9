// The shell's thumbnail handler as the shell uses it: the DLL loaded, its
// class object asked for a provider, the provider given a stream of a file
// and asked for a bitmap; and the counts that decide when the DLL may go.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h:
#include <gtest/gtest.h>
#include <propsys.h>
#include <thumbcache.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SaveWriter.h"

namespace {

using savewriter::Bytes;

// {55D9D130-E310-4F4B-A4B2-398977EB3381}, as the installer registers it.
constexpr CLSID kProviderClsid = {0x55d9d130, 0xe310, 0x4f4b, {0xa4, 0xb2, 0x39, 0x89, 0x77, 0xeb, 0x33, 0x81}};

// A read-only stream over bytes that counts what it hands out and the
// references held to it, as the shell's stream on a file would be used.
class TCountingStream final : public IStream {
 public:
  explicit TCountingStream(Bytes bytes) : bytes_(std::move(bytes)) {}
  // Starts at 1 for the test's own hold, so 1 means that nobody else refers to the stream any
  // more.
  ULONG References() const { return references_; }
  // Sums the bytes of all reads; bytes read again after a Seek count again.
  std::size_t Handed = 0;

  // Success adds a reference that the caller must release; a refusal sets the pointer to null and
  // leaves the count alone.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IStream) || IsEqualIID(iid, IID_ISequentialStream)) {
      *object = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }  // lives on the test's stack

  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
    // Seek may leave the offset past the end, and the inner min keeps the subtraction from
    // wrapping. With 20 bytes, offset 16 and size 8 give 4, while offset 50 gives 20 - 20 = 0.
    const std::size_t n = std::min<std::size_t>(size, bytes_.size() - std::min(offset_, bytes_.size()));
    if (n > 0) std::memcpy(buffer, bytes_.data() + offset_, n);
    offset_ += n;
    Handed += n;
    if (read) *read = ULONG(n);
    // A short read is S_FALSE, which still passes SUCCEEDED, so a reader has to look at the count
    // to notice the end.
    return n == size ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* place) override {
    // Any origin other than SET and CUR is measured from the end.
    const LONGLONG base = origin == STREAM_SEEK_SET   ? 0
                          : origin == STREAM_SEEK_CUR ? LONGLONG(offset_)
                                                      : LONGLONG(bytes_.size());
    // A target before the start is refused with the offset unmoved; one past the end is accepted,
    // and the next Read hands out nothing.
    if (base + move.QuadPart < 0) return STG_E_INVALIDFUNCTION;
    offset_ = std::size_t(base + move.QuadPart);
    if (place) place->QuadPart = offset_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    // Zeroing leaves the name pointer null, so the caller has no string to free whatever flag it
    // passed.
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = bytes_.size();
    return S_OK;
  }
  // The remaining methods refuse, so a provider can get by here with Read, Seek and Stat alone.
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  Bytes bytes_;
  std::size_t offset_ = 0;
  // The test's own reference, which is not given back: the object ends with its scope and not with
  // its count.
  ULONG references_ = 1;
};

// Loads the DLL for each test and fetches its two entry points by name, without COM's
// registration. Interface pointers must be released before the test body ends, since TearDown may
// unload the code behind them.
class ThumbnailProvider : public ::testing::Test {
 protected:
  void SetUp() override {
    std::wstring path = std::filesystem::path(PELLOMAR_THUMBNAILS_PATH).native();
    // LoadLibraryW wants backslashes, and the build's path may hold forward slashes.
    std::replace(path.begin(), path.end(), L'/', L'\\');
    module_ = LoadLibraryW(path.c_str());
    ASSERT_TRUE(module_);
    // Through void*: GetProcAddress's type fits no entry point.
    getClassObject_ = reinterpret_cast<decltype(getClassObject_)>(
        reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject")));
    canUnloadNow_ =
        reinterpret_cast<decltype(canUnloadNow_)>(reinterpret_cast<void*>(GetProcAddress(module_, "DllCanUnloadNow")));
    ASSERT_TRUE(getClassObject_ && canUnloadNow_);
  }
  void TearDown() override {
    // TearDown runs even when SetUp's assertion failed, hence the check for a module that did not
    // load.
    if (module_) FreeLibrary(module_);
  }

  // The caller owns the reference returned. Failure is reported with EXPECT and gives null, as
  // ASSERT cannot be used in a function that returns a value.
  IClassFactory* Factory() {
    IClassFactory* factory = nullptr;
    EXPECT_EQ(getClassObject_(kProviderClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    return factory;
  }

  IThumbnailProvider* Provider() {
    IClassFactory* factory = Factory();
    if (!factory) return nullptr;
    IThumbnailProvider* provider = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, __uuidof(IThumbnailProvider), reinterpret_cast<void**>(&provider)),
              S_OK);
    // The provider outlives the factory that made it, so the caller has one reference to care for.
    factory->Release();
    return provider;
  }

  // What is left of a thumbnail once its bitmap is deleted. Without a bitmap the defaults stay,
  // which is how a refusal shows as Width 0.
  struct TResult {
    HRESULT Result = E_FAIL;
    int Width = 0;
    int Height = 0;  // rows, without sign
    WORD BitsPerPixel = 0;
    WTS_ALPHATYPE Alpha = WTSAT_UNKNOWN;
    Bytes Pixels;  // blue, green, red, fourth byte
    std::size_t Handed = 0;
  };

  // Plays the shell's part in its order: create, Initialize with the stream, GetThumbnail,
  // release. The checks on the stream come after the last release, when the provider must have let
  // go of it.
  TResult Thumbnail(const Bytes& file, UINT side) {
    TResult result;
    // Declared ahead of the provider and on the stack, so it has to outlive every use the provider
    // makes of it.
    TCountingStream stream(file);
    IThumbnailProvider* provider = Provider();
    if (!provider) return result;
    IInitializeWithStream* initialize = nullptr;
    EXPECT_EQ(provider->QueryInterface(__uuidof(IInitializeWithStream), reinterpret_cast<void**>(&initialize)), S_OK);
    EXPECT_EQ(initialize->Initialize(&stream, STGM_READ), S_OK);
    // Drops this interface's reference only; the one held through provider keeps the object and
    // its stream alive.
    initialize->Release();
    HBITMAP bitmap = nullptr;
    result.Result = provider->GetThumbnail(side, &bitmap, &result.Alpha);
    provider->Release();
    EXPECT_EQ(stream.References(), 1u) << "the provider keeps no reference to the stream";
    result.Handed = stream.Handed;
    if (bitmap) {
      DIBSECTION dib{};
      // GetObjectW fills a whole DIBSECTION only for a DIB section; for another bitmap it returns
      // the smaller size of a BITMAP.
      EXPECT_EQ(GetObjectW(bitmap, sizeof dib, &dib), int(sizeof dib)) << "a DIB section";
      result.Width = dib.dsBmih.biWidth;
      // The sign is dropped here, so the order of the rows is checked through Pixels instead.
      result.Height = std::abs(dib.dsBmih.biHeight);
      result.BitsPerPixel = dib.dsBmih.biBitCount;
      const auto* bits = static_cast<const std::uint8_t*>(dib.dsBm.bmBits);
      // Copied before DeleteObject, which frees the section's memory. At 32 bits a row is width *
      // 4 bytes and has no padding.
      result.Pixels.assign(bits, bits + std::size_t(dib.dsBm.bmWidthBytes) * std::size_t(dib.dsBm.bmHeight));
      // GetThumbnail hands the bitmap over to its caller, so it is deleted here.
      DeleteObject(bitmap);
    }
    return result;
  }

  HMODULE module_ = nullptr;
  // The calling convention is part of the type: on 32-bit x86 a plain function pointer would not
  // match the DLL's entry points.
  HRESULT(STDAPICALLTYPE* getClassObject_)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT(STDAPICALLTYPE* canUnloadNow_)() = nullptr;
};

// The full sample save with its screenshot replaced. The height goes in as stored, sign included,
// and nothing here checks that the pixels fit the size.
Bytes SaveWithScreenshot(std::int32_t width, std::int32_t height, Bytes pixels) {
  savewriter::SaveContent save = savewriter::FullSampleSave();
  savewriter::ScreenshotContent screenshot;
  screenshot.Width = width;
  screenshot.Height = height;
  screenshot.Pixels = std::move(pixels);
  save.Screenshot = screenshot;
  return savewriter::BuildSave(save);
}

TEST_F(ThumbnailProvider, GivesATopDownOpaqueBitmapOfTheScreenshotTheRightWayUp) {
  // A 2 x 2 screenshot stored bottom row first (a negative stored height):
  // top row red, green; bottom row white, blue; the fourth bytes would make
  // it transparent if they were taken for alpha. The bitmap's memory holds
  // the top row first.
  const Bytes bottomUp = {255, 255, 255, 0, 255, 0, 0, 0, 0, 0, 255, 7, 0, 255, 0, 0};
  // Side 256 is larger than the picture, so nothing is scaled and the bytes can be compared
  // exactly.
  const TResult r = Thumbnail(SaveWithScreenshot(2, -2, bottomUp), 256);
  ASSERT_EQ(r.Result, S_OK);
  EXPECT_EQ(r.Width, 2);
  EXPECT_EQ(r.Height, 2);
  EXPECT_EQ(r.BitsPerPixel, 32);
  EXPECT_EQ(r.Alpha, WTSAT_RGB);
  // The two stored rows change places and each fourth byte becomes 255: the red pixel 0, 0, 255, 7
  // from the second row comes first, as 0, 0, 255, 255.
  const Bytes expected = {0, 0, 255, 255, 0, 255, 0, 255, 255, 255, 255, 255, 255, 0, 0, 255};
  EXPECT_EQ(r.Pixels, expected);
}

struct SizeCase {
  const char* Label;
  std::int32_t Width, Height;
  UINT Side;
  // The longer side becomes Side and the other follows in proportion: 1080 * 256 / 1920 = 144, 300
  // * 100 / 1200 = 25, and 10 * 4096 / 5000 = 8.19, expected as 8.
  int ExpectedWidth, ExpectedHeight;
};

TEST_F(ThumbnailProvider, ShrinksToTheSideAskedForAndNeverEnlarges) {
  const SizeCase cases[] = {
      {"a full HD screenshot", 1920, 1080, 256, 256, 144},
      {"a tall one", 300, 1200, 100, 25, 100},
      {"one smaller than asked for", 40, 30, 256, 40, 30},
      {"the largest side asked for", 5000, 10, 4096, 4096, 8},
  };
  for (const SizeCase& c : cases) {
    const TResult r =
        Thumbnail(SaveWithScreenshot(c.Width, c.Height, savewriter::GradientPixels(c.Width, c.Height, 3)), c.Side);
    ASSERT_EQ(r.Result, S_OK) << c.Label;
    EXPECT_EQ(r.Width, c.ExpectedWidth) << c.Label;
    EXPECT_EQ(r.Height, c.ExpectedHeight) << c.Label;
    bool opaque = true;
    // Starts at the first pixel's fourth byte and steps a pixel at a time; scaling must not leave
    // any of them below 255.
    for (std::size_t i = 3; i < r.Pixels.size(); i += 4) opaque = opaque && r.Pixels[i] == 255;
    EXPECT_TRUE(opaque) << c.Label;
  }
}

struct RefusalCase {
  const char* Label;
  Bytes File;
  UINT Side;
  HRESULT Expected;
  std::size_t MostHanded;  // 0: no bound checked
};

TEST_F(ThumbnailProvider, RefusesAnythingButAWholeScreenshotAndReadsAnotherFileOnlyToItsHeader) {
  Bytes otherGame = {'G', 'V', 'A', 'S', 2, 0, 0, 0, 5, 2, 0, 0, 4, 0, 27, 0, 32, 0, 0, 0};
  // Grown to 1 MiB so that reading past the header would show plainly against the bound of 30
  // bytes.
  otherGame.resize(1 << 20, 0x5A);
  savewriter::SaveContent noScreenshot = savewriter::FullSampleSave();
  noScreenshot.Screenshot.reset();
  // A valid save: the two side cases use it whole, so that the side alone can be the reason for
  // refusal, and the cut case takes its first half.
  const Bytes whole = SaveWithScreenshot(64, 64, savewriter::GradientPixels(64, 64, 1));
  savewriter::SaveContent cut = savewriter::FullSampleSave();
  // One pixel of four bytes is missing while Width and Height stay as they were.
  cut.Screenshot->Pixels.resize(cut.Screenshot->Pixels.size() - 4);  // fewer pixels than stated
  savewriter::SaveContent claim = savewriter::FullSampleSave();
  // 60000 * 60000 * 4 is 14,400,000,000 bytes, more than 32 bits hold; a 32-bit product would wrap
  // to 1,515,098,112.
  claim.Screenshot->Width = 60000;
  claim.Screenshot->Height = 60000;  // 13 GiB stated, a few bytes present
  const RefusalCase cases[] = {
      {"another game's save", otherGame, 256, HRESULT_FROM_WIN32(ERROR_BAD_FORMAT), 30},
      {"an empty file", Bytes{}, 256, HRESULT_FROM_WIN32(ERROR_BAD_FORMAT), 30},
      {"a save without a screenshot", savewriter::BuildSave(noScreenshot), 256, HRESULT_FROM_WIN32(ERROR_BAD_FORMAT),
       0},
      {"a screenshot with fewer pixels than it states", savewriter::BuildSave(cut), 256,
       HRESULT_FROM_WIN32(ERROR_BAD_FORMAT), 0},
      {"a save cut short in its screenshot", Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)),
       256, HRESULT_FROM_WIN32(ERROR_BAD_FORMAT), 0},
      {"a screenshot of a hostile size", savewriter::BuildSave(claim), 256, HRESULT_FROM_WIN32(ERROR_BAD_FORMAT), 0},
      {"no side", whole, 0, E_INVALIDARG, 0},
      {"a side beyond any thumbnail", whole, 4097, E_INVALIDARG, 0},
  };
  for (const RefusalCase& c : cases) {
    const TResult r = Thumbnail(c.File, c.Side);
    EXPECT_EQ(r.Result, c.Expected) << c.Label;
    EXPECT_EQ(r.Width, 0) << c.Label << ": no bitmap";
    // A thumbnail of a refused file may read as much as it needs to find out, except where the
    // header alone settles it.
    if (c.MostHanded > 0) {
      EXPECT_LE(r.Handed, c.MostHanded) << c.Label;
    }
  }
}

TEST_F(ThumbnailProvider, TakesOneStreamAndWantsOneBeforeAThumbnail) {
  IThumbnailProvider* provider = Provider();
  ASSERT_TRUE(provider);
  // Filled with a non-null value so that the null expected below must have been written by the
  // provider.
  HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
  WTS_ALPHATYPE alpha = WTSAT_ARGB;
  EXPECT_EQ(provider->GetThumbnail(256, &bitmap, &alpha), E_UNEXPECTED);
  EXPECT_EQ(bitmap, nullptr);
  IInitializeWithStream* initialize = nullptr;
  ASSERT_EQ(provider->QueryInterface(__uuidof(IInitializeWithStream), reinterpret_cast<void**>(&initialize)), S_OK);
  // Empty streams are enough, because Initialize accepts a stream without judging its content;
  // that is left to GetThumbnail.
  TCountingStream first(Bytes{}), second(Bytes{});
  EXPECT_EQ(initialize->Initialize(&first, STGM_READ), S_OK);
  EXPECT_EQ(initialize->Initialize(&second, STGM_READ), HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED));
  // Two for the accepted stream, the test's reference and the provider's; the refused one stays at
  // 1, so no reference was taken and lost.
  EXPECT_EQ(first.References(), 2u);
  EXPECT_EQ(second.References(), 1u);
  initialize->Release();
  provider->Release();
  EXPECT_EQ(first.References(), 1u);
}

TEST_F(ThumbnailProvider, AnswersForItsOwnInterfacesAndClassOnly) {
  IClassFactory* factory = nullptr;
  EXPECT_EQ(getClassObject_(CLSID_NULL, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);
  factory = Factory();
  ASSERT_TRUE(factory);
  // Any non-null outer object asks for aggregation, and the factory itself is at hand to serve as
  // one.
  IUnknown* outer = reinterpret_cast<IUnknown*>(factory);
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  IUnknown* provider = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&provider)), S_OK);
  factory->Release();
  IUnknown* viaStream = nullptr;
  IInitializeWithStream* initialize = nullptr;
  ASSERT_EQ(provider->QueryInterface(__uuidof(IInitializeWithStream), reinterpret_cast<void**>(&initialize)), S_OK);
  ASSERT_EQ(initialize->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaStream)), S_OK);
  // COM requires the same IUnknown pointer from every interface of an object, since comparing
  // those pointers is how callers tell objects apart.
  EXPECT_EQ(viaStream, provider) << "one identity whichever interface is asked";
  IPersist* persist = reinterpret_cast<IPersist*>(1);
  EXPECT_EQ(provider->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)), E_NOINTERFACE);
  EXPECT_EQ(persist, nullptr);
  viaStream->Release();
  initialize->Release();
  // Creation and the two successful queries gave three references. The last release returning 0
  // shows that the failed query for IPersist added none.
  EXPECT_EQ(provider->Release(), 0u);
}

TEST_F(ThumbnailProvider, MayBeUnloadedOnlyWithNoObjectAndNoLockLeft) {
  EXPECT_EQ(canUnloadNow_(), S_OK);
  IClassFactory* factory = Factory();
  ASSERT_TRUE(factory);
  EXPECT_EQ(canUnloadNow_(), S_FALSE) << "a class object alive";
  // The lock is counted apart from the objects, so the steps below take away the factory, then the
  // provider, and expect the lock alone to hold the DLL.
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  IThumbnailProvider* provider = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, __uuidof(IThumbnailProvider), reinterpret_cast<void**>(&provider)), S_OK);
  factory->Release();
  EXPECT_EQ(canUnloadNow_(), S_FALSE) << "a provider alive and the server locked";
  provider->Release();
  EXPECT_EQ(canUnloadNow_(), S_FALSE) << "the server locked";
  // The lock belongs to the server and not to the factory that took it, so a new factory can undo
  // it.
  IClassFactory* again = Factory();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->LockServer(FALSE), S_OK);
  again->Release();
  EXPECT_EQ(canUnloadNow_(), S_OK);
}

TEST_F(ThumbnailProvider, ReadsNoFurtherThanTheScreenshot) {
  // A progress block of two MiB that do not compress: a reading that went
  // on past the screenshot would pull them through the stream.
  savewriter::SaveContent save = savewriter::FullSampleSave();
  // The 2 MiB in this size and the loop's bound below describe the same bytes and have to change
  // together.
  save.ProgressSize = 12 + (2u << 20);
  std::uint32_t state = 7;
  for (int i = 0; i < (2 << 20); ++i) {
    // A fixed start gives the same bytes in each run. The top byte is used because the low bits of
    // such a generator repeat quickly: the lowest 8 within 256 steps, which would compress.
    state = state * 1664525u + 1013904223u;
    save.Tail.push_back(std::uint8_t(state >> 24));
  }
  const Bytes file = savewriter::BuildSave(save);
  // Makes sure the tail really stayed large in the file; otherwise the bound below would prove
  // nothing.
  ASSERT_GT(file.size(), std::size_t{2} << 20);
  const TResult r = Thumbnail(file, 256);
  ASSERT_EQ(r.Result, S_OK);
  // 256 KiB is an eighth of the tail, which leaves room for reading ahead in blocks but not for
  // going through the progress.
  EXPECT_LT(r.Handed, std::size_t{256} << 10) << "of " << file.size() << " bytes";
}

}  // namespace
