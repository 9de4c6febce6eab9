// The KeyValues reader: what it makes of well-formed, odd and damaged text.
#include <gtest/gtest.h>

#include <string>

#include "platform/keyvalues.h"

namespace {

// A compact picture of a tree: key=value; and key{...}
std::string Render(const std::vector<platform::TKeyValue>& entries) {
  // Recursion puts the children between the braces, so depth and order both show in the string. A
  // block without a key gives a bare "{...}". Nothing is escaped, so a value that itself holds ";"
  // or a brace could make two different trees look alike.
  std::string out;
  for (const auto& e : entries) {
    out += e.Key;
    if (e.IsBlock)
      out += "{" + Render(e.Children) + "}";
    else
      out += "=" + e.Value + ";";
  }
  return out;
}

// ParseKeyValues reports no error: damaged text yields the entries that could be read. A string
// cut off by the end keeps its tail, while a key that never gets a value is dropped. An unknown
// escape such as \q keeps its backslash. The NUL case gives explicit lengths, 9 and 6, because a
// string built from a plain literal would stop at the first NUL.
TEST(KeyValues, ReadsWhatCanBeRead) {
  const struct {
    const char* Name;
    std::string Text;
    std::string Expected;
  } cases[] = {
      {"nested", "\"a\"\n{\n\t\"b\"\t\t\"1\"\n\t\"c\"\n\t{\n\t\t\"d\" \"2\"\n\t}\n}\n", "a{b=1;c{d=2;}}"},
      {"escapes", R"("p" "D:\\Games\\Steam" "q" "say \"hi\"" "r" "tab\there" "s" "\q")",
       "p=D:\\Games\\Steam;q=say \"hi\";r=tab\there;s=\\q;"},
      {"comments", "// head\n\"a\" \"1\" // trailing \"x\" \"y\"\n\"b\" \"2\"", "a=1;b=2;"},
      {"slashes inside quotes", R"("url" "http://host/x")", "url=http://host/x;"},
      {"bare tokens", "a 1\nblock{ b two }", "a=1;block{b=two;}"},
      {"conditions", "\"a\" \"1\" [$WIN32]\n\"b\" \"2\" [!$X360]", "a=1;b=2;"},
      {"empty strings", R"("" "" "k" "")", "=;k=;"},
      {"empty text", "", ""},
      {"only space and comments", " \n\t// nothing\n", ""},
      {"unterminated string", "\"a\" \"1\" \"b\" \"tail", "a=1;b=tail;"},
      {"backslash at the very end", "\"a\" \"x\\", "a=x\\;"},
      {"unclosed blocks", "\"a\" { \"b\" { \"c\" \"1\"", "a{b{c=1;}}"},
      {"stray closing brace", "} \"a\" \"1\" }} \"b\" \"2\"", "a=1;b=2;"},
      {"key without value before a brace", "\"a\" { \"k\" } \"x\" \"y\"", "a{}x=y;"},
      {"key without value at the end", "\"a\" \"1\" \"lonely\"", "a=1;"},
      {"block without key", "{ \"a\" \"1\" }", "{a=1;}"},
      {"unterminated condition", "\"a\" \"1\" [$WIN32", "a=1;"},
      {"NUL bytes", std::string("\"a\0b\" \"1\"", 9), std::string("a\0b=1;", 6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Render(platform::ParseKeyValues(c.Text)), c.Expected);
  }
}

// The five innermost blocks exceed the limit and vanish with all they hold. Their closing braces
// must still be matched, or "after" would end up inside a block, not at the top level.
TEST(KeyValues, SkipsBlocksNestedTooDeepAndReadsOn) {
  std::string text;
  const int depth = platform::kMaxKeyValueDepth + 5;
  for (int i = 0; i < depth; ++i) text += "k {";
  text += "\"inner\" \"1\"";
  for (int i = 0; i < depth; ++i) text += "}";
  text += "\"after\" \"2\"";

  std::string expected;
  // The deepest block kept is empty, since "inner" lies five levels further down.
  for (int i = 0; i < platform::kMaxKeyValueDepth; ++i) expected += "k{";
  for (int i = 0; i < platform::kMaxKeyValueDepth; ++i) expected += "}";
  expected += "after=2;";
  EXPECT_EQ(Render(platform::ParseKeyValues(text)), expected);
}

// Each brace opens a block inside the one before, so the top level holds a single entry. A parser
// that recursed once per brace could exhaust the stack here.
TEST(KeyValues, SurvivesMillionsOfOpenBraces) {
  const std::string text(1'000'000, '{');
  const auto entries = platform::ParseKeyValues(text);
  ASSERT_EQ(entries.size(), 1u);
}

TEST(KeyValues, FindsKeysIgnoringCase) {
  const auto entries = platform::ParseKeyValues(R"("root" { "Path" "/x" "path" "/y" })");
  ASSERT_EQ(entries.size(), 1u);
  // Both "Path" and "path" match, and the first in file order wins: "/x", not "/y".
  const platform::TKeyValue* path = entries[0].Find("PATH");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->Value, "/x");
  EXPECT_EQ(entries[0].Find("label"), nullptr);
}

}  // namespace
