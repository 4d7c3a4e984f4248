#pragma once
// The external-library built-ins (registered unless the Steam flag is set).

#include "engine/Files/Code/Code_Value.h"

class CInstance;

void F_external_define(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_external_call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_external_free(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
