// pellomar-make-word-sort-tailoring FILE: writes FILE, a C++ header holding
// the root collation with the word sort rules appended, built by ICU and
// stored in ICU's binary form. Building a tailoring from rules takes several
// milliseconds, longer than listing a small folder; loading the stored form
// takes a fraction of one. It is made at build time with the ICU the program
// links, so the two match; where they do not, the program builds it anew.
#include <unicode/ucol.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/posix_wordsort.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  const std::u16string rules = platform::kWordSortRules;
  UErrorCode status = U_ZERO_ERROR;
  UParseError error;
  UCollator* collator = ucol_openRules(reinterpret_cast<const UChar*>(rules.data()), int32_t(rules.size()),
                                       UCOL_DEFAULT, UCOL_DEFAULT_STRENGTH, &error, &status);
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "%s: the rules do not build: %s\n", argv[0], u_errorName(status));
    return 1;
  }
  const int32_t size = ucol_cloneBinary(collator, nullptr, 0, &status);
  status = U_ZERO_ERROR;
  std::vector<uint8_t> bytes(std::size_t(size > 0 ? size : 0));
  ucol_cloneBinary(collator, bytes.data(), size, &status);
  ucol_close(collator);
  if (U_FAILURE(status) || bytes.empty()) {
    std::fprintf(stderr, "%s: no binary form: %s\n", argv[0], u_errorName(status));
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out,
               "// Made by pellomar-make-word-sort-tailoring at build time: the root collation\n"
               "// with the word sort rules, in ICU's binary form.\n"
               "inline constexpr unsigned char kWordSortTailoring[] = {");
  for (std::size_t i = 0; i < bytes.size(); ++i)
    std::fprintf(out, "%s%u", i == 0 ? "\n    " : (i % 20 ? "," : ",\n    "), bytes[i]);
  std::fprintf(out, "};\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
