#pragma once
// The signature every built-in function and extension function shares.
// The caller sets the result to undefined before the call.

#include "engine/Files/Code/Code_Value.h"

class CInstance;

using TRoutine = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
