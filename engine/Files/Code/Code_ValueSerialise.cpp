#include "engine/Files/Code/Code_ValueSerialise.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Services/Services_Buffer.h"

#include <algorithm>
#include <cstring>

namespace {

// [SECTION] Writing

// The arrays being written, innermost first, to cut cycles.
struct WriteFrame {
    const RefDynamicArrayOfRValue* array;
    const WriteFrame* outer;
    int32_t depth;
};

bool being_written(const WriteFrame* frame, const RefDynamicArrayOfRValue* a) {
    for (; frame != nullptr; frame = frame->outer)
        if (frame->array == a) return true;
    return false;
}

int32_t write_value(IBuffer* b, const RValue& v, const WriteFrame* outer) {
    uint32_t kind = KindOf(v);
    const int32_t depth = outer != nullptr ? outer->depth + 1 : 0;
    if (kind == VALUE_ARRAY && v.arr != nullptr &&
        (depth >= SERIALISED_VALUE_MAX_DEPTH || being_written(outer, v.arr)))
        kind = VALUE_UNDEFINED;

    if (const int32_t r = b->Write(BUFFER_S32, MakeInt32(static_cast<int32_t>(kind)))) return r;
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL: return b->Write(BUFFER_F64, MakeReal(v.real));
    case VALUE_STRING: return b->WriteCString(StringValueText(v));
    case VALUE_ARRAY: {
        const RefDynamicArrayOfRValue* a = v.arr;
        const int32_t length = a != nullptr ? a->length : 0;
        if (const int32_t r = b->Write(BUFFER_S32, MakeInt32(length))) return r;
        const WriteFrame frame{a, outer, depth};
        for (int32_t i = 0; i < length; ++i)
            if (const int32_t r = write_value(b, a->elements[i], &frame)) return r;
        return 0;
    }
    case VALUE_PTR:
    case VALUE_INT64: return b->Write(BUFFER_U64, MakeInt64(v.i64));
    case VALUE_INT32: return b->Write(BUFFER_S32, MakeInt32(v.i32));
    default: return 0;
    }
}

// [SECTION] Reading

struct ReadState {
    IBuffer* buffer;
    int64_t bytesLeft = SERIALISED_VALUE_MAX_BYTES;
};

bool charge(ReadState& s, int64_t bytes) {
    if (bytes > s.bytesLeft) return false;
    s.bytesLeft -= bytes;
    return true;
}

// Buffers read numbers back as number, int32 or int64 values.
bool read_int64(ReadState& s, int32_t type, int64_t* out) {
    RValue r = MakeUndefined();
    const bool read = s.buffer->Read(type, &r) == 0;
    bool ok = read;
    switch (KindOf(r)) {
    case VALUE_INT32: *out = r.i32; break;
    case VALUE_INT64: *out = r.i64; break;
    case VALUE_REAL:
    case VALUE_BOOL: *out = TruncateToInt64(r.real); break;
    default: ok = false; break;
    }
    FreeValue(&r);
    return ok;
}

bool read_real(ReadState& s, double* out) {
    RValue r = MakeUndefined();
    const bool read = s.buffer->Read(BUFFER_F64, &r) == 0;
    bool ok = read;
    switch (KindOf(r)) {
    case VALUE_REAL:
    case VALUE_BOOL: *out = r.real; break;
    case VALUE_INT32: *out = r.i32; break;
    case VALUE_INT64: *out = static_cast<double>(r.i64); break;
    default: ok = false; break;
    }
    FreeValue(&r);
    return ok;
}

bool read_value(ReadState& s, RValue* out, int32_t depth);

void make_empty_array(RValue* out) {
    out->arr = NewArrayObject(0, 1);
    out->flags = 0;
    out->kind = VALUE_ARRAY;
}

// Elements are gathered as they arrive, so a count larger than the data
// costs only what is really there.
bool read_array(ReadState& s, RValue* out, int32_t depth) {
    int64_t count = 0;
    if (!read_int64(s, BUFFER_S32, &count)) {
        make_empty_array(out);
        return false;
    }
    if (count <= 0) {
        make_empty_array(out);
        return true;
    }
    if (depth >= SERIALISED_VALUE_MAX_DEPTH ||
        !charge(s, static_cast<int64_t>(sizeof(RefDynamicArrayOfRValue)) + count * static_cast<int64_t>(sizeof(RValue)))) {
        make_empty_array(out);
        return false;
    }
    RValue* items = nullptr;
    int64_t capacity = 0;
    int64_t n = 0;
    bool ok = true;
    while (n < count) {
        if (n == capacity) {
            capacity = std::min(count, std::max<int64_t>(16, capacity * 2));
            items = static_cast<RValue*>(ScratchRealloc(items, sizeof(RValue) * static_cast<size_t>(capacity)));
        }
        ResetValue(&items[n]);
        ok = read_value(s, &items[n], depth + 1);
        ++n;
        if (!ok) break;
    }
    if (!ok) {
        for (int64_t i = 0; i < n; ++i) FreeValue(&items[i]);
        ScratchFree(items);
        make_empty_array(out);
        return false;
    }
    RefDynamicArrayOfRValue* a = NewArrayObject(static_cast<int32_t>(count), 1);
    // The fresh elements are undefined and hold nothing: moving the read
    // values in bit for bit hands their references over.
    std::memcpy(a->elements, items, sizeof(RValue) * static_cast<size_t>(count));
    ScratchFree(items);
    for (int32_t i = 0; i < a->length; ++i)
        if (KindOf(a->elements[i]) == VALUE_ARRAY && a->elements[i].obj != nullptr) GCWriteBarrier(a, a->elements[i].obj);
    out->arr = a;
    out->flags = 0;
    out->kind = VALUE_ARRAY;
    return true;
}

bool read_value(ReadState& s, RValue* out, int32_t depth) {
    ResetValue(out);
    if (!charge(s, sizeof(RValue))) return false;
    int64_t word = 0;
    if (!read_int64(s, BUFFER_S32, &word)) return false;
    const uint32_t kind = static_cast<uint32_t>(word) & KIND_MASK;
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL: {
        double d = 0.0;
        if (!read_real(s, &d)) return false;
        out->real = d;
        out->kind = kind;
        return true;
    }
    case VALUE_STRING: {
        RValue r = MakeUndefined();
        const bool read = s.buffer->Read(BUFFER_STRING, &r) == 0 && KindOf(r) == VALUE_STRING;
        const char* text = read ? StringValueText(r) : "";
        const bool fits = charge(s, static_cast<int64_t>(sizeof(RefString)) + static_cast<int64_t>(std::strlen(text)) + 1);
        SetStringValue(out, fits ? text : "");
        FreeValue(&r);
        return read && fits;
    }
    case VALUE_ARRAY: return read_array(s, out, depth);
    case VALUE_PTR:
    case VALUE_INT64: {
        int64_t i = 0;
        if (!read_int64(s, BUFFER_U64, &i)) return false;
        out->i64 = i;
        out->kind = kind;
        return true;
    }
    case VALUE_INT32: {
        int64_t i = 0;
        if (!read_int64(s, BUFFER_S32, &i)) return false;
        *out = MakeInt32(static_cast<int32_t>(i));
        return true;
    }
    case VALUE_VEC3:
    case VALUE_UNDEFINED:
    case VALUE_OBJECT:
    case VALUE_VEC4:
    case VALUE_VEC44:
    case VALUE_NULL:
    case VALUE_ITERATOR:
    case VALUE_UNSET:
        // Only the kind was stored; a struct comes back as a null struct.
        out->kind = kind;
        return true;
    default:
        // An accessor without its function, or no kind at all: unusable.
        return false;
    }
}

}  // namespace

int32_t WriteValueToBuffer(IBuffer* buffer, const RValue& value) { return write_value(buffer, value, nullptr); }

bool ReadValueFromBuffer(IBuffer* buffer, RValue* out) {
    FreeValue(out);
    ReadState state{buffer};
    return read_value(state, out, 0);
}
