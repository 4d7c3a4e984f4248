#include "engine/Files/Code/Code_StringOps.h"

#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Platform/MemoryManager.h"

#include <cstring>

namespace {

// Texts made here are tagged like the interpreter's string copies.
constexpr const char* STRING_COPY_TAG = "Files/Code/VM_Exec";

char* copy_bytes(const char* text, size_t length) {
    auto* copy = static_cast<char*>(MemAlloc(length + 1, STRING_COPY_TAG, __LINE__, false));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

}  // namespace

RefString* NewRefStringFromText(RefString* record, const char* text) {
    record->count = 1;
    if (text == nullptr) {
        record->text = nullptr;
        record->length = 0;
        return record;
    }
    const size_t length = std::strlen(text);
    record->text = copy_bytes(text, length);
    record->length = static_cast<int32_t>(length);
    return record;
}

RefString* NewRefStringOfLength(RefString* record, int32_t n) {
    record->count = 1;
    record->length = n;
    record->text = static_cast<char*>(ScratchAlloc(static_cast<size_t>(n) + 1));
    return record;
}

RefString* MakeStringValue(RValue* value, const char* text) {
    auto* record = static_cast<RefString*>(MemAlloc(sizeof(RefString), STRING_COPY_TAG, __LINE__, false));
    NewRefStringFromText(record, text);
    value->str = record;
    value->kind = VALUE_STRING;
    return record;
}

void SetStringValueShared(RValue* value, RefString* record) {
    FreeValue(value);
    value->bits = 0;
    value->flags = 0;
    value->kind = VALUE_STRING;
    if (record == nullptr) return;
    ++record->count;
    value->str = record;
}

char* DuplicateString(const char* text) { return text == nullptr ? nullptr : copy_bytes(text, std::strlen(text)); }

char* ConcatStrings(const char* a, const char* b) {
    if (a == nullptr) return DuplicateString(b);
    if (b == nullptr) return DuplicateString(a);
    const size_t lengthA = std::strlen(a);
    const size_t lengthB = std::strlen(b);
    auto* joined = static_cast<char*>(MemAlloc(lengthA + lengthB + 1, STRING_COPY_TAG, __LINE__, false));
    std::memcpy(joined, a, lengthA);
    std::memcpy(joined + lengthA, b, lengthB + 1);
    return joined;
}

void FreeText(char* text) {
    if (text != nullptr) MemFree(text);
}

size_t TextLengthBounded(const char* bytes, size_t n) {
    const void* zero = std::memchr(bytes, 0, n);
    return zero == nullptr ? n : static_cast<size_t>(static_cast<const char*>(zero) - bytes);
}

const char* EmptyText() { return ""; }

char* IntToText(int32_t value, char* buffer, int radix) {
    if (radix < 2 || radix > 36) {
        buffer[0] = '\0';
        return buffer;
    }
    const bool negative = radix == 10 && value < 0;
    uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char digits[33];
    int count = 0;
    do {
        const uint32_t d = magnitude % static_cast<uint32_t>(radix);
        digits[count++] = static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10));
        magnitude /= static_cast<uint32_t>(radix);
    } while (magnitude != 0);
    char* out = buffer;
    if (negative) *out++ = '-';
    while (count > 0) *out++ = digits[--count];
    *out = '\0';
    return buffer;
}
