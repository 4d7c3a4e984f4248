#pragma once
// Helpers shared by the array built-in files.

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Value.h"

namespace array_builtins {

// A pointer value refers to the variable that holds the array.
inline RValue* follow(RValue* v) {
    if (KindOf(*v) == VALUE_PTR && v->ptr != nullptr) return static_cast<RValue*>(v->ptr);
    return v;
}

inline bool holds_array(const RValue& v) { return KindOf(v) == VALUE_ARRAY; }
inline int32_t length_of(const RValue& v) { return v.arr != nullptr ? v.arr->length : 0; }
inline bool is_immutable(const RValue& v) { return v.arr != nullptr && (v.arr->arrayFlags & ARRAY_FLAG_IMMUTABLE); }

// The block reallocated to exactly n elements; new slots read as real 0.
void set_length(RefDynamicArrayOfRValue* a, int32_t n);

// The array's own owner is the current owner while writes run, so they
// change the array in place instead of copying it.
class OwnerScope {
public:
    explicit OwnerScope(const RValue& arrayValue) : m_saved(g_CurrentArrayOwner) {
        if (arrayValue.arr != nullptr) g_CurrentArrayOwner = arrayValue.arr->owner;
    }
    ~OwnerScope() { g_CurrentArrayOwner = m_saved; }
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

private:
    void* m_saved;
};

}  // namespace array_builtins
