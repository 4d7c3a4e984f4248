#pragma once
// The internal functions that compiled code calls under reserved names
// (array literals, self and other, typeof, instanceof, ...) and the
// registry of the unhandled-exception handler.

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>

void RegisterInternalFunctions(BuiltinRegistrar reg);

void F_NewVSLObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NewVSLArray(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_This(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Other(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Global(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Null(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NullObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_InternalTypeof(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NewObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_New(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GetInstance(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NewProperty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_CopyStatic(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_InternalDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_InternalInstanceof(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Print(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Fail(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_exception_unhandled_handler(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

class ZBObjectBase;

// A function object (class "Function") running routine natively, with the
// has-instance hook and, with isConstructor, the construct hook; member
// "length" holds argumentCount.
ZBObjectBase* MakeNativeFunctionObject(TRoutine routine, int32_t argumentCount, bool isConstructor);
// The "toString" of static structs and of the script exception: "{ ", the
// set members as "name : value" joined by ", ", then " }".
void F_DefaultStructText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Gives obj a "toString" member (attributes 6) holding a native function
// object of the default struct text.
void AddDefaultStructText(ZBObjectBase* obj);
