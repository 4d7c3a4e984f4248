#pragma once
// Texts of the checks this area adds where stored data cannot be served
// (a trigger type out of range, a timer of no interval, a grid of no cells).
// They are looked up like every other text; until the language tables carry
// their keys, the English here stands in with its placeholders filled.

#include <initializer_list>

#include "engine/vsl/vsl.h"

namespace buttons {

Value text_or(const char* section, const char* key, const char* english, std::initializer_list<Value> values);

}  // namespace buttons
