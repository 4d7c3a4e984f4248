#pragma once
// Ending the game from a script: the exit code is stored and the end is
// requested; the frame loop ends the game after the current frame.

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>

void RegisterGameEndBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));

void F_game_end(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The direct entry of compiled code; the same as game_end.
void GameEndDirect(int32_t argc, const RValue* args);
