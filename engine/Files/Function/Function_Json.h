#pragma once
// The JSON built-ins (handlers named F_<built-in name>), their registration
// and the entry points the secure map storage uses.
//
// Maps and lists read from JSON own their nested maps and lists (marked
// cells); texts written follow the engine's printed form byte for byte,
// since deck checksums are taken over them. An int64 that a JSON number
// cannot carry travels as the string "@i64@<lower-case hex>$i64$".
//
// [SECTION] Registration
// [SECTION] Entry points
// [SECTION] Built-ins

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>
#include <string>
#include <string_view>

// [SECTION] Registration
void RegisterJsonBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));

// [SECTION] Entry points
// Parses text: with a negative mapIndex into a new map (its index; -1 when
// the text is no JSON object), else adding the pairs to that map (keys it
// has already keep their values). No root rules of json_decode apply.
int32_t JsonTextToMap(const char* text, int32_t mapIndex);
// Whether json_decode would make of text a map whose member key is a list,
// found without making any map or list.
bool JsonDecodeGivesList(const char* text, std::string_view key);
// Makes text (released first) the JSON text of the map; a string without
// text when there is no such map.
void MapToJsonText(int32_t mapIndex, RValue* text);
// The JSON text of a value as json_stringify writes it, appended to out.
void ValueToJsonText(const RValue& value, std::string& out);

// [SECTION] Built-ins
#define JSON_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

JSON_BUILTIN(json_encode);
JSON_BUILTIN(json_decode);
JSON_BUILTIN(json_stringify);
JSON_BUILTIN(json_parse);

#undef JSON_BUILTIN
