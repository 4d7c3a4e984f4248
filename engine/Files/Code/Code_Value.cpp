#include "engine/Files/Code/Code_Value.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Platform/MemoryManager.h"

#include "base/crc32.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

std::recursive_mutex& string_lock() {
    // Labelled "MemoryManagerMutex" like the manager's own, but a separate lock.
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace

void StringLockEnter() { string_lock().lock(); }
void StringLockLeave() { string_lock().unlock(); }

void RefStringRelease(RefString* s) {
    StringLockEnter();
    if (--s->count == 0) {
        MemFree(s->text);
        s->text = nullptr;
        s->length = 0;
        MemFree(s);
    }
    StringLockLeave();
}

void ReleaseValue(RValue* v) {
    switch (KindOf(*v)) {
    case VALUE_STRING:
        if (v->str != nullptr) RefStringRelease(v->str);
        v->str = nullptr;
        break;
    case VALUE_ARRAY:
        if (v->arr != nullptr) {
            ArrayRelease(v->arr);
            ArraySetOwnerIfNone(v->arr);
        }
        break;
    case VALUE_PTR:
        if ((v->flags & VALUE_FLAG_OWNS_PTR) && v->ptr != nullptr)
            delete static_cast<OwnedPtrObject*>(v->ptr);
        break;
    default:
        break;
    }
}

void CopyValueReference(RValue* dst, const RValue* src) {
    dst->bits = src->bits;
    switch (KindOf(*src)) {
    case VALUE_STRING:
        if (src->str != nullptr) ++src->str->count;
        break;
    case VALUE_ARRAY:
        if (src->arr != nullptr) {
            ArrayAddRef(src->arr);
            ArraySetOwnerIfNone(src->arr);
            GCWriteBarrier(PeekGCRoot(), src->arr);
        }
        break;
    case VALUE_OBJECT:
        if (src->obj != nullptr) GCWriteBarrier(PeekGCRoot(), src->obj);
        break;
    default:
        break;
    }
}

void CopyValue(RValue* dst, const RValue* src) {
    if (HoldsReference(*dst)) ReleaseValue(dst);
    dst->kind = src->kind;
    dst->flags = src->flags;
    if (HoldsReference(*src))
        CopyValueReference(dst, src);
    else
        dst->bits = src->bits;
}

RValue* AssignValue(RValue* dst, const RValue* src) {
    if (dst == src) return dst;
    // src may live inside what dst's release frees: work from a copy.
    const RValue local = *src;
    if (KindOf(local) == VALUE_ARRAY && local.arr != nullptr) {
        // Keep the array alive (and its count honest) across dst's release.
        ArrayAddRef(local.arr);
        if (HoldsReference(*dst)) ReleaseValue(dst);
        ArrayRelease(local.arr);
    } else if (HoldsReference(*dst)) {
        ReleaseValue(dst);
    }
    dst->kind = local.kind;
    dst->flags = local.flags;
    if (HoldsReference(local))
        CopyValueReference(dst, &local);
    else
        dst->bits = local.bits;
    return dst;
}

RefString* SetStringValueN(RValue* v, const char* text, size_t length) {
    if (HoldsReference(*v)) ReleaseValue(v);
    ResetValue(v);
    auto* s = static_cast<RefString*>(MemAlloc(sizeof(RefString), __FILE__, __LINE__, false));
    s->count = 1;
    if (text == nullptr) {
        s->text = nullptr;
        s->length = 0;
    } else {
        s->text = static_cast<char*>(MemAlloc(length + 1, __FILE__, __LINE__, false));
        std::memcpy(s->text, text, length);
        s->text[length] = '\0';
        s->length = static_cast<int32_t>(length);
    }
    v->str = s;
    v->kind = VALUE_STRING;
    return s;
}

RefString* SetStringValue(RValue* v, const char* text) {
    return SetStringValueN(v, text, text != nullptr ? std::strlen(text) : 0);
}

const char* ValueKindName(const RValue& v) {
    static constexpr const char* KIND_NAMES[] = {
        "number", "string", "array", "ptr",   "vec3",  "undefined", "struct",   "int32",
        "vec4",   "vec44",  "int64", "accessor", "null", "bool",    "iterator",
    };
    const uint32_t kind = KindOf(v);
    if (kind == VALUE_OBJECT && v.obj != nullptr && v.obj->objectKind == OBJECT_KIND_METHOD)
        return "method";
    if (kind < sizeof(KIND_NAMES) / sizeof(KIND_NAMES[0])) return KIND_NAMES[kind];
    return "unknown";
}

namespace {

int32_t truncate_to_int32(double d) {
    if (std::isnan(d) || d >= 2147483648.0 || d <= -2147483649.0)
        return static_cast<int32_t>(0x80000000u);
    return static_cast<int32_t>(d);
}

}  // namespace

uint32_t Crc32Buffer(const void* bytes, size_t count) {
    // No final inversion: stored hashes depend on it.
    return base::crc32_continue(base::CRC32_START, static_cast<const uint8_t*>(bytes), count);
}

uint32_t Crc32String(const char* text) { return Crc32Buffer(text, std::strlen(text)); }

uint32_t ValueHash(const RValue& v) {
    switch (KindOf(v)) {
    case VALUE_REAL:
        return static_cast<uint32_t>(truncate_to_int32(v.real));
    case VALUE_STRING:
        if (v.str == nullptr) return 0;
        if (v.str->text == nullptr) return 0xFFFFFFFFu;
        return Crc32Buffer(v.str->text, static_cast<size_t>(v.str->length));
    case VALUE_ARRAY:
        return v.arr == nullptr ? 0 : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(v.arr->elements));
    case VALUE_UNDEFINED:
        return 1;
    case VALUE_UNSET:
        ReportRuntimeErrorText("HASH argument is unset");
        return static_cast<uint32_t>(v.bits);
    default:
        return static_cast<uint32_t>(v.bits);
    }
}
