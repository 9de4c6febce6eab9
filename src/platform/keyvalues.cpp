#include "platform/keyvalues.h"

#include <utility>

namespace platform {

namespace {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

class TTokenizer {
 public:
  enum class TKind { End, Text, Open, Close, Condition };

  explicit TTokenizer(std::string_view text) : text_(text) {}

  TKind Next(std::string& token) {
    token.clear();
    SkipSpaceAndComments();
    if (pos_ >= text_.size()) return TKind::End;
    const char c = text_[pos_];
    if (c == '{') {
      ++pos_;
      return TKind::Open;
    }
    if (c == '}') {
      ++pos_;
      return TKind::Close;
    }
    if (c == '[') {
      // A condition such as [$WIN32] qualifies the entry before it.
      while (pos_ < text_.size() && text_[pos_] != ']' && text_[pos_] != '\n') token += text_[pos_++];
      if (pos_ < text_.size() && text_[pos_] == ']') ++pos_;
      return TKind::Condition;
    }
    if (c == '"') {
      ++pos_;
      while (pos_ < text_.size() && text_[pos_] != '"') {
        char unit = text_[pos_++];
        if (unit == '\\' && pos_ < text_.size()) {
          const char escaped = text_[pos_++];
          switch (escaped) {
            case 'n': unit = '\n'; break;
            case 't': unit = '\t'; break;
            case '\\': unit = '\\'; break;
            case '"': unit = '"'; break;
            default:
              // Not an escape Steam writes: the backslash stands for itself.
              token += '\\';
              unit = escaped;
              break;
          }
        }
        token += unit;
      }
      if (pos_ < text_.size()) ++pos_;  // the closing quote, when there is one
      return TKind::Text;
    }
    while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '"' && text_[pos_] != '{' &&
           text_[pos_] != '}')
      token += text_[pos_++];
    return TKind::Text;
  }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

  void SkipSpaceAndComments() {
    while (pos_ < text_.size()) {
      if (IsSpace(text_[pos_])) {
        ++pos_;
      } else if (text_[pos_] == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        return;
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

const TKeyValue* TKeyValue::Find(std::string_view key) const {
  for (const TKeyValue& child : Children)
    if (EqualIgnoringAsciiCase(child.Key, key)) return &child;
  return nullptr;
}

std::vector<TKeyValue> ParseKeyValues(std::string_view text) {
  std::vector<TKeyValue> top;
  // The open blocks, innermost last. Each points into the last entry of the
  // level above, which stays put while only deeper levels grow.
  std::vector<std::vector<TKeyValue>*> open{&top};
  int skippedDepth = 0;  // levels of a too-deep block being passed over
  TTokenizer tokens(text);
  std::string token;
  std::string key;
  bool haveKey = false;

  for (;;) {
    const TTokenizer::TKind kind = tokens.Next(token);
    if (kind == TTokenizer::TKind::End) break;
    if (skippedDepth > 0) {
      if (kind == TTokenizer::TKind::Open) ++skippedDepth;
      if (kind == TTokenizer::TKind::Close) --skippedDepth;
      continue;
    }
    switch (kind) {
      case TTokenizer::TKind::Condition: break;
      case TTokenizer::TKind::Text:
        if (!haveKey) {
          key = std::move(token);
          haveKey = true;
        } else {
          TKeyValue entry;
          entry.Key = std::exchange(key, {});
          entry.Value = std::move(token);
          open.back()->push_back(std::move(entry));
          haveKey = false;
        }
        break;
      case TTokenizer::TKind::Open:
        if (open.size() > std::size_t(kMaxKeyValueDepth)) {
          skippedDepth = 1;
        } else {
          TKeyValue entry;
          entry.Key = haveKey ? std::exchange(key, {}) : std::string();
          entry.IsBlock = true;
          open.back()->push_back(std::move(entry));
          open.push_back(&open.back()->back().Children);
        }
        haveKey = false;
        break;
      case TTokenizer::TKind::Close:
        haveKey = false;  // a key left without a value is dropped
        if (open.size() > 1) open.pop_back();
        break;
      case TTokenizer::TKind::End: break;
    }
  }
  return top;
}

}  // namespace platform
