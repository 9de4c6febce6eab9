// Text sources for the tests.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "text/Texts.h"

namespace texttest {

// The default texts with some replaced, as a partial translation would be;
// origin is where the replaced ones come from.
class TTableSource final : public text::TTextSource {
 public:
  explicit TTableSource(std::map<text::TTextId, std::u16string> values, std::string origin = {})
      : values_(std::move(values)), origin_(std::move(origin)) {}
  std::u16string Text(text::TTextId id) const override {
    const auto found = values_.find(id);
    return found != values_.end() ? found->second : text::DefaultText(id);
  }
  std::string Origin(text::TTextId id) const override { return values_.count(id) ? origin_ : std::string(); }

 private:
  std::map<text::TTextId, std::u16string> values_;
  std::string origin_;
};

// A source that fails on every lookup.
class TFailingSource final : public text::TTextSource {
 public:
  std::u16string Text(text::TTextId) const override { throw std::runtime_error("no texts"); }
};

// Installs a source for the scope and puts the previous one back.
class TScopedSource {
 public:
  explicit TScopedSource(std::unique_ptr<text::TTextSource> source)
      : previous_(text::SetTextSource(std::move(source))) {}
  explicit TScopedSource(std::map<text::TTextId, std::u16string> values, std::string origin = {})
      : TScopedSource(std::make_unique<TTableSource>(std::move(values), std::move(origin))) {}
  ~TScopedSource() { text::SetTextSource(std::move(previous_)); }
  TScopedSource(const TScopedSource&) = delete;
  TScopedSource& operator=(const TScopedSource&) = delete;

 private:
  std::unique_ptr<text::TTextSource> previous_;
};

}  // namespace texttest
