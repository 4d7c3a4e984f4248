#pragma once
// Text and number helpers shared by the utility scripts. They work on the
// bytes of a text; the characters they look for are all ASCII, so byte and
// character positions lead to the same results.

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The command parameters' decimal reader: spaces before the first digit are
// skipped, one minus sign before any digit, one point; the first byte that
// cannot belong to the number ends it. Text without a number gives 0.
double read_lenient_number(std::string_view bytes);

// The number that `real` reads from the start of a text: leading white
// space, optional sign, digits with an optional point, optional exponent.
// Empty when the text does not begin with such a number.
std::optional<double> leading_decimal(std::string_view text);

// The text without the spaces at both ends (only " ", no other white space).
std::string_view trim_spaces(std::string_view text);

// Every occurrence of from replaced by to; an empty from changes nothing.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

}  // namespace app
