#pragma once
// Debug output of scripts on the main console (handlers named
// F_<built-in name>).

#include "engine/Files/Code/Code_Builtin.h"

#include <string_view>

void RegisterDebugBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));

// One line on the main console; texts over 1,024 bytes go out in pieces of
// 1,023 bytes, the last one with the line end.
void WriteDebugMessage(std::string_view text);

void F_show_debug_overlay(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_show_debug_message(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The direct entry of compiled scripts.
void ShowDebugMessageDirect(const RValue& value);
