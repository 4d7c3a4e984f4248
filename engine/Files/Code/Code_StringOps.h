#pragma once
// Small string operations of compiled code and the engine: making RefString
// records and string values from C texts, sharing a held text, and copying
// and joining texts in memory-manager memory.

#include "engine/Files/Code/Code_Value.h"

#include <cstddef>
#include <cstdint>

// Fills record: count 1, a copy of text; a missing text gives length 0 and
// no text.
RefString* NewRefStringFromText(RefString* record, const char* text);
// Fills record: count 1, length n, an uninitialised block of n + 1 bytes.
RefString* NewRefStringOfLength(RefString* record, int32_t n);
// A new record for text becomes value's payload (kind string). Nothing the
// value held is released and its flags stay: for fresh constants and
// temporaries only.
RefString* MakeStringValue(RValue* value, const char* text);
// Releases what value held; it then shares record (one more reference).
void SetStringValueShared(RValue* value, RefString* record);

// Memory-manager copy with the terminating zero; null for null.
char* DuplicateString(const char* text);
// a followed by b in a new block; a copy of the other when one is missing,
// null when both are.
char* ConcatStrings(const char* a, const char* b);
void FreeText(char* text);
// Position of the first zero byte within n bytes, else n.
size_t TextLengthBounded(const char* bytes, size_t n);
const char* EmptyText();
// value in the radix (2..36) into buffer; negative numbers get a sign only
// in radix 10, other radixes show the 32-bit pattern.
char* IntToText(int32_t value, char* buffer, int radix);
inline uint32_t ValueKindOf(const RValue& value) { return value.kind & KIND_MASK; }
