#pragma once
// The external-library built-ins (handlers named F_<built-in name>). They
// check what scripts pass and hand it to the native library layer, which
// fills the services below when it starts; until then nothing can be
// defined and every call finds no function.

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>

// Argument i is text when textArguments[i] is set.
constexpr int32_t EXTERNAL_MAX_ARGUMENTS = 16;

struct ExternalLibraryServices {
    // The new function's index, negative when it cannot be defined.
    int32_t (*define)(const char* file, const char* symbol, bool convention, int32_t argumentCount,
                      const bool* textArguments, bool textResult) = nullptr;
    void (*call)(CInstance* self, CInstance* other, int32_t index, int32_t argumentCount, RValue* args,
                 RValue* result) = nullptr;
    void (*release)(const char* file) = nullptr;
};
ExternalLibraryServices& GetExternalLibraryServices();

void F_external_define(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_external_call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_external_free(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
