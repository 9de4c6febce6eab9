#include <pthread.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <string>

#include "platform/codepage.h"
#include "platform/posix_codepage.h"

namespace platform {

namespace {

// ICU's own substitution gives U+001A for some double-byte code pages; the
// display shows every unmapped or truncated sequence as U+FFFD instead.
void SubstituteReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                                    UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
  static const UChar kReplacement = 0xFFFD;
  *status = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, status);
}

constexpr std::size_t kMaxDecodedBytes = 1 << 24;

using TConverter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

// How a converter reports what its character set does not map.
enum class TUnmapped {
  kReplace,  // U+FFFD in the text
  kStop,     // the conversion fails
};

// A converter for charset, set up as unmapped asks, and the lead bytes of its
// double-byte characters; null when it cannot be had. Each thread keeps the
// few it has used last, made once: opening a converter costs more than
// converting a world name, and a listing converts one for every save on each
// of its workers. A converter is for one thread at a time, so each keeps its
// own. Every conversion through ucnv_toUChars starts from a reset converter.
struct TConverterUse {
  UConverter* Converter = nullptr;
  const UBool* Leads = nullptr;  // 256 entries
};

TConverterUse ThreadConverter(const std::string& charset, TUnmapped unmapped) {
  struct TKept {
    std::string Charset;
    TUnmapped Unmapped = TUnmapped::kReplace;
    TConverter Converter{nullptr, &ucnv_close};
    UBool Leads[256] = {};
  };
  // The most recent first; a locale's texts and the worlds' code page are
  // two, a third and fourth leave room for a change of locale.
  struct TKeptSet {
    std::array<std::unique_ptr<TKept>, 4> Kept;
  };
  // Kept under a thread key rather than as a thread_local object: a
  // thread_local with a destructor registers it on its thread's first use,
  // and glibc aborts the process when that registration finds no memory.
  // The key's destructor frees a thread's set when the thread ends.
  static const pthread_key_t key = [] {
    pthread_key_t made{};
    if (pthread_key_create(&made, [](void* set) { delete static_cast<TKeptSet*>(set); }) != 0) throw std::bad_alloc();
    return made;
  }();
  auto* set = static_cast<TKeptSet*>(pthread_getspecific(key));
  if (!set) {
    auto made = std::make_unique<TKeptSet>();
    if (pthread_setspecific(key, made.get()) != 0) throw std::bad_alloc();
    set = made.release();
  }
  std::array<std::unique_ptr<TKept>, 4>& kept = set->Kept;
  for (std::size_t i = 0; i < kept.size() && kept[i]; ++i) {
    if (kept[i]->Charset == charset && kept[i]->Unmapped == unmapped) {
      std::rotate(kept.begin(), kept.begin() + std::ptrdiff_t(i), kept.begin() + std::ptrdiff_t(i) + 1);
      return {kept[0]->Converter.get(), kept[0]->Leads};
    }
  }
  auto made = std::make_unique<TKept>();
  UErrorCode status = U_ZERO_ERROR;
  made->Converter.reset(ucnv_open(charset.c_str(), &status));
  if (U_FAILURE(status)) return {};
  if (unmapped == TUnmapped::kReplace) {
    ucnv_setToUCallBack(made->Converter.get(), SubstituteReplacementCharacter, nullptr, nullptr, nullptr, &status);
  } else {
    ucnv_getStarters(made->Converter.get(), made->Leads, &status);
    if (U_SUCCESS(status))
      ucnv_setToUCallBack(made->Converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }
  if (U_FAILURE(status)) return {};
  made->Charset = charset;
  made->Unmapped = unmapped;
  std::rotate(kept.begin(), kept.end() - 1, kept.end());
  kept[0] = std::move(made);
  return {kept[0]->Converter.get(), kept[0]->Leads};
}

}  // namespace

std::string CodePageConverterName(unsigned codePage) {
  switch (codePage) {
    case 874:
    case 932:
    case 936:
    case 949:
    case 950:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1255:
    case 1256:
    case 1257:
    case 1258: return "windows-" + std::to_string(codePage);
    case 65001:  // Windows' "use UTF-8 for worldwide language support"
      return "UTF-8";
    default: return "windows-1252";
  }
}

std::u16string DecodeCharset(const std::string& text, const std::string& charset) {
  if (text.empty()) return {};
  // World names hold at most 65535 bytes and locale texts a few dozen; the
  // bound keeps the unit counts inside ICU's 32-bit lengths.
  if (text.size() > kMaxDecodedBytes) return std::u16string(1, u'\uFFFD');
  UConverter* const converter = ThreadConverter(charset, TUnmapped::kReplace).Converter;
  if (!converter) return std::u16string(text.size(), u'\uFFFD');
  UErrorCode status = U_ZERO_ERROR;
  // Two units a byte cover every 8-bit and double-byte code page; a
  // character set that needs more is measured first.
  std::u16string out(text.size() * 2 + 1, u'\0');
  int32_t length =
      ucnv_toUChars(converter, out.data(), int32_t(out.size()), text.data(), int32_t(text.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    status = U_ZERO_ERROR;
    out.assign(std::size_t(length) + 1, u'\0');
    length = ucnv_toUChars(converter, out.data(), int32_t(out.size()), text.data(), int32_t(text.size()), &status);
  }
  if (U_FAILURE(status)) return std::u16string(text.size(), u'\uFFFD');
  out.resize(std::size_t(length));
  return out;
}

namespace {

// A double-byte code page read one character at a time, as Windows reads
// it: a lead byte takes the byte after it, whatever that byte is, and a
// pair or a single byte the code page does not map is one U+FFFD. (ICU
// would read the second byte of an unmapped pair again on its own.)
std::u16string DecodeDoubleByte(const std::string& text, unsigned codePage) {
  const TConverterUse use = ThreadConverter(CodePageConverterName(codePage), TUnmapped::kStop);
  if (!use.Converter) return std::u16string(text.size(), u'\uFFFD');
  UConverter* const converter = use.Converter;
  const UBool* const leads = use.Leads;
  UErrorCode status = U_ZERO_ERROR;
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = leads[byte] && i + 1 < text.size() ? 2 : 1;
    if (byte < 0x80) {
      out += char16_t(byte);
    } else if (codePage == 932 && byte == 0x80) {
      out += u'\u0080';  // in Windows' table of the code page, not in ICU's
    } else {
      UChar units[4];
      status = U_ZERO_ERROR;
      ucnv_resetToUnicode(converter);
      const int32_t count = ucnv_toUChars(converter, units, 4, text.data() + i, int32_t(length), &status);
      if (U_FAILURE(status) || count <= 0 || count > 4 || (leads[byte] && length == 1))
        out += u'\uFFFD';
      else
        out.append(units, units + count);
    }
    i += length;
  }
  return out;
}

}  // namespace

std::u16string AnsiToDisplay(const std::string& text) {
  if (text.empty()) return {};
  const unsigned codePage = UserAnsiCodePage();
  switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950: return DecodeDoubleByte(text, codePage);
    default: return DecodeCharset(text, CodePageConverterName(codePage));
  }
}

}  // namespace platform
