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

enum class TTokenKind { End, Text, Open, Close, Condition };

class TTokenizer {
 public:
  explicit TTokenizer(std::string_view text) : text_(text) {}

  TTokenKind Next(std::string& token) {
    token.clear();
    SkipSpaceAndComments();
    if (pos_ >= text_.size()) return TTokenKind::End;
    switch (text_[pos_]) {
      case '{': ++pos_; return TTokenKind::Open;
      case '}': ++pos_; return TTokenKind::Close;
      case '[': ReadCondition(token); return TTokenKind::Condition;
      case '"': ReadQuoted(token); return TTokenKind::Text;
      default: ReadBare(token); return TTokenKind::Text;
    }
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

  // A condition such as [$WIN32] qualifies the entry before it.
  void ReadCondition(std::string& token) {
    while (pos_ < text_.size() && text_[pos_] != ']' && text_[pos_] != '\n') token += text_[pos_++];
    if (pos_ < text_.size() && text_[pos_] == ']') ++pos_;
  }

  // A quoted text runs to its closing quote, or to the end of the text.
  void ReadQuoted(std::string& token) {
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      const char unit = text_[pos_++];
      if (unit == '\\' && pos_ < text_.size())
        AppendEscaped(text_[pos_++], token);
      else
        token += unit;
    }
    if (pos_ < text_.size()) ++pos_;  // the closing quote, when there is one
  }

  static void AppendEscaped(char escaped, std::string& token) {
    switch (escaped) {
      case 'n': token += '\n'; break;
      case 't': token += '\t'; break;
      case '\\': token += '\\'; break;
      case '"': token += '"'; break;
      default:
        // Not an escape Steam writes: the backslash stands for itself.
        token += '\\';
        token += escaped;
        break;
    }
  }

  // A bare text runs to white space, a quote or a brace.
  void ReadBare(std::string& token) {
    while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '"' && text_[pos_] != '{' &&
           text_[pos_] != '}')
      token += text_[pos_++];
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Builds the tree of entries from the tokens in file order.
class TTreeBuilder {
 public:
  TTreeBuilder() = default;
  TTreeBuilder(const TTreeBuilder&) = delete;
  TTreeBuilder& operator=(const TTreeBuilder&) = delete;

  void Add(TTokenKind kind, std::string& token) {
    if (skippedDepth_ > 0) {
      if (kind == TTokenKind::Open) ++skippedDepth_;
      if (kind == TTokenKind::Close) --skippedDepth_;
      return;
    }
    switch (kind) {
      case TTokenKind::Text: AddText(token); break;
      case TTokenKind::Open: OpenBlock(); break;
      case TTokenKind::Close: CloseBlock(); break;
      case TTokenKind::Condition:  // platform conditions are not weighed
      case TTokenKind::End: break;
    }
  }

  std::vector<TKeyValue> Entries() && { return std::move(top_); }

 private:
  // A text is a key, or the value of the key before it.
  void AddText(std::string& token) {
    if (!haveKey_) {
      key_ = std::move(token);
      haveKey_ = true;
      return;
    }
    TKeyValue entry;
    entry.Key = std::exchange(key_, {});
    entry.Value = std::move(token);
    open_.back()->push_back(std::move(entry));
    haveKey_ = false;
  }

  void OpenBlock() {
    if (open_.size() > std::size_t(kMaxKeyValueDepth)) {
      skippedDepth_ = 1;
    } else {
      TKeyValue entry;
      entry.Key = haveKey_ ? std::exchange(key_, {}) : std::string();
      entry.IsBlock = true;
      open_.back()->push_back(std::move(entry));
      open_.push_back(&open_.back()->back().Children);
    }
    haveKey_ = false;
  }

  void CloseBlock() {
    haveKey_ = false;  // a key left without a value is dropped
    if (open_.size() > 1) open_.pop_back();
  }

  std::vector<TKeyValue> top_;
  // The open blocks, innermost last. Each points into the last entry of the
  // level above, which stays put while only deeper levels grow.
  std::vector<std::vector<TKeyValue>*> open_{&top_};
  int skippedDepth_ = 0;  // levels of a too-deep block being passed over
  std::string key_;
  bool haveKey_ = false;
};

}  // namespace

const TKeyValue* TKeyValue::Find(std::string_view key) const {
  for (const TKeyValue& child : Children)
    if (EqualIgnoringAsciiCase(child.Key, key)) return &child;
  return nullptr;
}

std::vector<TKeyValue> ParseKeyValues(std::string_view text) {
  TTokenizer tokens(text);
  TTreeBuilder tree;
  std::string token;
  for (;;) {
    const TTokenKind kind = tokens.Next(token);
    if (kind == TTokenKind::End) return std::move(tree).Entries();
    tree.Add(kind, token);
  }
}

}  // namespace platform
