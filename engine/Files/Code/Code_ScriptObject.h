#pragma once
// The object layer: the primitive value of an object, conversions to
// number, text, truth and 32-bit integers, its equality and ordering, and
// the calling of function objects. Each reports a status: done, failed
// after a runtime error, or a script exception pending.
//
// [SECTION] Primitives and numbers
// [SECTION] Texts, truth values and 32-bit integers
// [SECTION] Equality and ordering
// [SECTION] Calling function objects

#include "engine/Files/Code/Code_Value.h"

#include <cstdint>
#include <string>

enum ScriptStatus : int32_t {
    SCRIPT_STATUS_DONE = 0,
    SCRIPT_STATUS_FAILED = 1,
    SCRIPT_STATUS_EXCEPTION = 2,
};

// Hints of ToPrimitive: 0 (and 7, 10) number first, 1 string first.
constexpr int32_t PRIMITIVE_HINT_NUMBER = 0;
constexpr int32_t PRIMITIVE_HINT_STRING = 1;

// [SECTION] Primitives and numbers
// Every result below must hold no reference: it is overwritten.
int32_t ToPrimitive(RValue* result, const RValue& value, int32_t hint);
// With wantInt64, every hexadecimal text gives an int64; without it only
// those beyond the 32-bit range do.
int32_t ToNumber(RValue* result, const RValue& value, bool wantInt64);
// The number a text reads as under the layer's rules (NaN when it reads
// none); hexadecimal texts may come back as int64.
RValue TextToNumber(const char* text, bool wantInt64);
// Code points that number texts may begin and end with.
bool IsNumberSpace(uint32_t cp);
// An infinity or NaN: every exponent bit set.
bool IsNonFinite(double d);

// [SECTION] Texts, truth values and 32-bit integers
// The shortest decimal text that reads back as d (finite, not zero), laid
// out as the layer lays numbers out: plain up to 21 digits, else exponential.
std::string NumberToText(double d);
int32_t ToString(RValue* result, const RValue& value);
bool ToBoolean(const RValue& value);
// result is a number: the value modulo 2^32, read signed (ToInt32) or not.
int32_t ToInt32(RValue* result, const RValue& value);
int32_t ToUint32(RValue* result, const RValue& value);
// [SECTION] Equality and ordering
// The layer's ==: result 1 or 0.
int32_t AbstractEquals(RValue* result, const RValue& x, const RValue& y);
// The layer's ===.
bool StrictEquals(const RValue& x, const RValue& y);
// x < y: result 1, 0, or undefined when either side reads as NaN. With
// leftFirst x is turned into a primitive before y.
int32_t RelationalCompare(RValue* result, const RValue& x, const RValue& y, bool leftFirst);

// [SECTION] Calling function objects
class CInstance;
class ZBObjectBase;

// Runs a function object: with its bound self when it has one, the native
// handler or compiled function with self held as a collector root. 0 done,
// 2 when a script exception is pending afterwards.
int32_t CallFunctionObject(CInstance* self, CInstance* other, RValue* result, ZBObjectBase* function, int32_t argc,
                           RValue* args);
