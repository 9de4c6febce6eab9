// Filling text templates with numbered placeholders, as "%0:d %1:s".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace text {

// A template that does not fit its arguments: a placeholder past the last
// argument, a number where text is wanted or text where a number is, or a
// placeholder that is not well formed.
class TTemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using TTemplateArg = std::variant<std::int64_t, std::u16string>;

// The template with each placeholder replaced by its argument.
//
// A placeholder is "%" [index ":"] ["-"] [width] ["." precision] type, the
// type one of d (signed decimal), u (unsigned decimal), x (hexadecimal) or s
// (text), in either case. Precision is the least number of digits for
// numbers, zero-padded, and the most characters of a text; width pads with
// blanks on the left, or on the right after "-". Without an index a
// placeholder takes the argument after the previous placeholder's. "%%" is
// a percent sign. Throws TTemplateError when the template does not fit.
std::u16string FillTemplate(std::u16string_view pattern, std::span<const TTemplateArg> args);

inline std::u16string FillTemplate(std::u16string_view pattern, std::initializer_list<TTemplateArg> args) {
  return FillTemplate(pattern, std::span<const TTemplateArg>(args.begin(), args.size()));
}

}  // namespace text
