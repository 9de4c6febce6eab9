#include "platform/posix_collate.h"

#include <unicode/locid.h>
#include <unicode/ucol.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/collate.h"
#include "platform/posix_locale.h"
#include "platform/posix_wordsort.h"

namespace platform {

namespace {

// ICU takes lengths as int32_t; longer texts are compared by their start.
int32_t IcuLength(std::size_t size) {
  return size > std::size_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max() : int32_t(size);
}

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

}  // namespace

std::string CollationLocaleId(const char* lcAll, const char* lcCollate, const char* lang) {
  std::string id = ChosenLocaleName(lcAll, lcCollate, lang);
  id = id.substr(0, id.find_first_of(".@"));
  if (id == "C" || id == "POSIX") return {};
  return id;
}

namespace {

#include "WordSortTailoring.inc"

// The locale's collator with the word sort rules, or null.
UCollator* OpenWithWordSort(const UCollator* locale) {
  int32_t length = 0;
  const UChar* own = ucol_getRules(locale, &length);
  std::u16string rules(reinterpret_cast<const char16_t*>(own), std::size_t(length));
  rules += kWordSortRules;
  UErrorCode status = U_ZERO_ERROR;
  UParseError error;
  UCollator* collator = ucol_openRules(reinterpret_cast<const UChar*>(rules.data()), IcuLength(rules.size()),
                                       UCOL_DEFAULT, UCOL_DEFAULT_STRENGTH, &error, &status);
  if (U_SUCCESS(status)) return collator;
  ucol_close(collator);
  return nullptr;
}

// The root collation with the word sort rules, from the binary form stored
// at build time: the same collator the rules give (see
// OpenWithWordSort), in a fraction of the time. Null when this ICU cannot
// read it (another version than the one it was stored by). base must be
// the root collator and outlive the collator given.
UCollator* OpenStoredWordSort(const UCollator* base) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_openBinary(kWordSortTailoring, int32_t(sizeof kWordSortTailoring), base, &status);
  if (U_SUCCESS(status)) return collator;
  ucol_close(collator);
  return nullptr;
}

}  // namespace

TIcuCollator::TIcuCollator(const std::string& localeId) {
  UErrorCode status = U_ZERO_ERROR;
  collator_ = ucol_open(localeId.c_str(), &status);
  if (U_FAILURE(status)) {
    ucol_close(collator_);
    status = U_ZERO_ERROR;
    collator_ = ucol_open("", &status);
    if (U_FAILURE(status)) {
      ucol_close(collator_);
      collator_ = nullptr;
      return;
    }
  }
  // A locale without rules of its own orders as the root does: it takes
  // the word sort's stored tailoring of the root.
  int32_t ownRules = 0;
  ucol_getRules(collator_, &ownRules);
  UCollator* wordSort = nullptr;
  if (ownRules == 0) {
    status = U_ZERO_ERROR;
    root_ = ucol_open("", &status);
    if (U_FAILURE(status)) {
      ucol_close(root_);
      root_ = nullptr;
    }
    if (root_) wordSort = OpenStoredWordSort(root_);
  }
  if (!wordSort) wordSort = OpenWithWordSort(collator_);
  if (wordSort) {
    ucol_close(collator_);
    collator_ = wordSort;
  }
  // Secondary strength tells base letters and accents apart, not case.
  ucol_setStrength(collator_, UCOL_SECONDARY);
  // Scripts in the one order Windows sorts them in under every locale:
  // Latin before Greek before Cyrillic and so on. Some of ICU's locales put
  // their own script first (Russian its Cyrillic), which would list the same
  // folder in another order than on Windows.
  const int32_t noReordering = UCOL_REORDER_CODE_NONE;
  status = U_ZERO_ERROR;
  ucol_setReorderCodes(collator_, &noReordering, 1, &status);
}

TIcuCollator::~TIcuCollator() {
  ucol_close(collator_);
  ucol_close(root_);
}

int TIcuCollator::Compare(std::u16string_view a, std::u16string_view b) const {
  if (!collator_) {
    // Without ICU's data only an ASCII-folding code-unit order is left.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      const char16_t x = FoldAscii(a[i]), y = FoldAscii(b[i]);
      if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  }
  switch (ucol_strcoll(collator_, a.data(), IcuLength(a.size()), b.data(), IcuLength(b.size()))) {
    case UCOL_LESS: return -1;
    case UCOL_GREATER: return 1;
    default: return 0;
  }
}

std::string TIcuCollator::SortKey(std::u16string_view text) const {
  if (!collator_) {
    std::string key;
    key.reserve(text.size() * 2);
    for (char16_t c : text) {
      c = FoldAscii(c);
      key += char(c >> 8);
      key += char(c & 0xFF);
    }
    return key;
  }
  std::string key(text.size() * 4 + 16, '\0');
  const int32_t length = IcuLength(text.size());
  int32_t needed =
      ucol_getSortKey(collator_, text.data(), length, reinterpret_cast<uint8_t*>(key.data()), IcuLength(key.size()));
  if (needed > IcuLength(key.size())) {
    key.resize(std::size_t(needed));
    needed =
        ucol_getSortKey(collator_, text.data(), length, reinterpret_cast<uint8_t*>(key.data()), IcuLength(key.size()));
  }
  // The length counts the terminating zero, which the key does without.
  key.resize(needed > 0 ? std::size_t(needed - 1) : 0);
  return key;
}

namespace {

// The user's collation, made once: opening a collator costs far more than
// the comparisons of a whole sort (some milliseconds, most of a listing of a
// small folder), so it can be started early on a thread of its own and is
// waited for where it is first needed.
class TUserCollation {
 public:
  TUserCollation() = default;
  TUserCollation(const TUserCollation&) = delete;
  TUserCollation& operator=(const TUserCollation&) = delete;
  ~TUserCollation() {
    const std::lock_guard lock(mutex_);
    if (maker_.joinable()) maker_.join();
  }

  void Start() {
    const std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    // ICU fills its cache of common locales and loads its root collation on
    // first use, and does not survive a failed allocation in either: both
    // are done here, before the load that the collator is made beside takes
    // the memory. The tailoring alone is left to the thread.
    (void)icu::Locale::getRoot();
    UErrorCode status = U_ZERO_ERROR;
    if (UCollator* root = ucol_open("", &status)) ucol_close(root);
    try {
      maker_ = std::thread([this] {
        try {
          made_ = Make();
        } catch (...) {
          // Made again by Get, where a failure can be reported.
        }
      });
    } catch (const std::system_error&) {
      // No thread to spare: Get makes it.
    }
  }

  const TIcuCollator& Get() {
    std::call_once(ready_, [this] {
      std::thread maker;
      {
        const std::lock_guard lock(mutex_);
        started_ = true;
        maker = std::move(maker_);
      }
      if (maker.joinable()) maker.join();
      if (!made_) made_ = Make();
    });
    return *made_;
  }

 private:
  static std::unique_ptr<TIcuCollator> Make() {
    return std::make_unique<TIcuCollator>(
        CollationLocaleId(std::getenv("LC_ALL"), std::getenv("LC_COLLATE"), std::getenv("LANG")));
  }

  std::mutex mutex_;
  bool started_ = false;  // Start has nothing more to do
  std::thread maker_;
  std::once_flag ready_;
  std::unique_ptr<TIcuCollator> made_;  // written by the maker before it is joined
};

TUserCollation& UserCollation() {
  static TUserCollation collation;
  return collation;
}

const TIcuCollator& UserCollator() { return UserCollation().Get(); }

}  // namespace

int CompareTexts(const std::u16string& a, const std::u16string& b) { return UserCollator().Compare(a, b); }

std::string SortKey(const std::u16string& text) { return UserCollator().SortKey(text); }

void PrepareTextOrder() { UserCollation().Start(); }

}  // namespace platform
