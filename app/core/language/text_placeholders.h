#pragma once
// Placeholder filling of looked-up texts, on its own for the tests.

#include "engine/Files/Code/Code_Value.h"

#include <span>
#include <string>
#include <string_view>

namespace language {

// Each opening brace, escaped or not, takes the value of its index; "\{" is a
// literal brace. An absent, undefined or pointer value shows as "*".
std::string fill_placeholders(std::string_view text, std::span<RValue* const> values);

// A value's text in a placeholder.
std::string placeholder_value_text(const RValue* value);

}  // namespace language
