#pragma once
// Properties of script objects: the standard property hooks, the lookup along
// the prototype chain, reads and writes that honour accessors, attributes and
// array elements, deletion, property objects and the text of method values.
//
// [SECTION] Standard hooks
// [SECTION] Reading and writing properties
// [SECTION] Property objects and method texts

#include "engine/Files/Code/Code_Builtin.h"
#include "engine/Files/Code/Code_Object.h"

#include <cstdint>

// [SECTION] Standard hooks
// An own member copied into result; unset when the object has none.
void StandardGetProperty(ZBObjectBase* obj, RValue* result, const char* name);
// Defines name with value and the attribute bits of its flags word.
int32_t StandardDefineProperty(ZBObjectBase* obj, const char* name, const RValue* value, bool throwFlag);
// The delete operation; result becomes a bool.
void StandardDeleteProperty(ZBObjectBase* obj, RValue* result, const char* name, bool strict);
void InstallStandardHooks(ZBObjectBase* obj);
// Hooks an object lacks come from the nearest prototype that has them, and
// the standard forms when none has.
GetPropertyHook FindGetPropertyHook(const ZBObjectBase* obj);
DefinePropertyHook FindDefinePropertyHook(const ZBObjectBase* obj);
QueryPropertyHook FindQueryPropertyHook(const ZBObjectBase* obj);

// An object value holding an accessor object (getter in slot 0, setter in 1).
bool IsAccessorProperty(const RValue& v);

// [SECTION] Reading and writing properties
// The first answer that is not unset along obj and its prototypes.
void ChainLookup(ZBObjectBase* obj, RValue* result, const char* name);
// The chain lookup with accessors read through their getter (undefined when
// they have none). A script status.
int32_t GetProperty(ZBObjectBase* obj, RValue* result, const char* name);
// Whether a write of name may happen, by own or inherited attributes.
bool CanPut(ZBObjectBase* obj, const char* name);
// A script status; a refused write raises "NoMessage" only with throwFlag.
int32_t PutProperty(ZBObjectBase* obj, const RValue* value, const char* name, bool throwFlag);
// Through the object's query hook: true when name is gone afterwards.
bool DeleteProperty(ZBObjectBase* obj, const char* name, bool strict);

// [SECTION] Property objects and method texts
// Object kind 4: owner, getter and setter in slots 0..2 with flags 0.
ZBObjectBase* MakePropertyObject(ZBObjectBase* owner, const RValue& getter, const RValue& setter);
// "function", then a space and the method's name when it has one.
void MethodValueText(RValue* result, ZBObjectBase* method);
// MethodValueText of self: the "toString" of the method prototype.
void F_MethodValueText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The shared prototype of method values ("[[Method]]", its "toString" the
// method text), made on first use and kept alive by the collector.
ZBObjectBase* MethodPrototype();
