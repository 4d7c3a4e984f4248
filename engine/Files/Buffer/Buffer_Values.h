#pragma once
// Script values as the bytes a typed write stores, and back.

#include "engine/Files/Code/Code_Value.h"

#include <cstdint>

// The bytes of one value. Texts point at the value's own text (or the frame
// arena), so the value must outlive this.
class EncodedValue {
public:
    EncodedValue() = default;
    EncodedValue(const EncodedValue&) = delete;
    EncodedValue& operator=(const EncodedValue&) = delete;

    const uint8_t* bytes() const { return m_text != nullptr ? m_text : m_inline; }
    int32_t length() const { return m_length; }

    void set_inline(const void* source, int32_t length);
    void set_text(const char* text, int32_t length);

private:
    uint8_t m_inline[8] = {};
    const uint8_t* m_text = nullptr;
    int32_t m_length = 0;
};

// False for a code outside 1..13.
bool EncodeBufferValue(int32_t valueType, const RValue& value, EncodedValue* out);
// Codes with a fixed size only: BufferTypeSize(valueType) bytes in, the
// value as reads give it out (out is overwritten, not released).
void DecodeBufferValue(int32_t valueType, const uint8_t* bytes, RValue* out);
