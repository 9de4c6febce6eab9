/*
 * Looks up translations in the program's string resources, with the untranslated text as the
 * fallback. The constructor maps each neutral message to its number, and Translate uses that
 * number to read the same message in the chosen language. The text source at the top adapts this
 * to TTextSource, passing a text's name as the comment part of the key.
 */
#include "text/ResourceTranslation.h"

#include <cstdio>

#include "platform/resourcestrings.h"

namespace text {

namespace {

// The key under which the neutral table names a message.
std::u16string Key(const std::u16string& context, const std::u16string& source, const std::u16string& comment) {
  // The line breaks keep the parts apart: without them "ab" with "c" and "a" with "bc" would give
  // the same key.
  return context + u'\n' + source + u'\n' + comment;
}

// Widens char by char, which is right for ASCII alone.
std::u16string Ascii(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

class TResourceTextSource final : public TTextSource {
 public:
  explicit TResourceTextSource(std::shared_ptr<const TResourceTranslation> translation)
      : translation_(std::move(translation)) {}

  std::u16string Text(TTextId id) const override {
    const std::u16string source = DefaultText(id);
    if (source.empty()) return source;
    return translation_->Translate(kTextContext, source, Ascii(TextName(id))).value_or(source);
  }

  std::string Origin(TTextId id) const override {
    const std::u16string source = DefaultText(id);
    // No origin is given when Text would fall back to the default.
    if (source.empty() || !translation_->Translate(kTextContext, source, Ascii(TextName(id)))) return {};
    char origin[64];
    std::snprintf(origin, sizeof origin, "built into the program (language %#04x)", unsigned(translation_->Language()));
    return origin;
  }

 private:
  // Shared, so the translation lives at least as long as this source.
  std::shared_ptr<const TResourceTranslation> translation_;
};

}  // namespace

TResourceTranslation::TResourceTranslation(std::uint16_t primaryLanguage) : language_(primaryLanguage) {
  // The neutral table numbers the messages from 1 without a gap.
  std::u16string key, text;
  // The first number without a neutral message ends the loop. Here text only shows that a
  // translation exists; Translate reads it again when asked. For language 0 the map stays empty,
  // so every lookup yields nothing.
  for (unsigned number = 1; platform::ResourceString(0, number, key); ++number)
    if (primaryLanguage != 0 && platform::ResourceString(primaryLanguage, number, text)) numbers_.emplace(key, number);
}

std::shared_ptr<const TResourceTranslation> TResourceTranslation::ForUserLanguage() {
  return std::make_shared<const TResourceTranslation>(platform::UserInterfaceLanguage());
}

std::optional<std::u16string> TResourceTranslation::Translate(const std::u16string& context,
                                                              const std::u16string& source,
                                                              const std::u16string& comment) const {
  const auto found = numbers_.find(Key(context, source, comment));
  std::u16string text;
  if (found == numbers_.end() || !platform::ResourceString(language_, found->second, text)) return std::nullopt;
  return text;
}

std::unique_ptr<TTextSource> MakeResourceTextSource(std::shared_ptr<const TResourceTranslation> translation) {
  return std::make_unique<TResourceTextSource>(std::move(translation));
}

}  // namespace text
