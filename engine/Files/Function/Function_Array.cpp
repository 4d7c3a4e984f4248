// Array creation, length queries and element access, including the legacy
// two-dimensional and pre/post forms compiled code uses.
//
// [SECTION] Helpers
// [SECTION] Creation and lengths
// [SECTION] Element access
// [SECTION] Two-dimensional forms
// [SECTION] Registration

#include "engine/Files/Function/Function_Array.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Function/Function_ArrayInternal.h"
#include "engine/Platform/MemoryManager.h"

#include <cstring>

using namespace array_builtins;

// [SECTION] Helpers
void array_builtins::set_length(RefDynamicArrayOfRValue* a, int32_t n) {
    if (n == a->length) return;
    if (n <= 0) {
        MemFree(a->elements);
        a->elements = nullptr;
        a->length = 0;
        return;
    }
    auto* block = static_cast<RValue*>(MEM_REALLOC(a->elements, sizeof(RValue) * static_cast<size_t>(n)));
    if (block == nullptr) return;  // the failure was reported
    if (n > a->length) std::memset(block + a->length, 0, sizeof(RValue) * static_cast<size_t>(n - a->length));
    a->elements = block;
    a->length = n;
}

namespace {

// Reads element i of the array in v into result; false after the index
// error has been filled.
bool read_element(RValue* result, RValue* v, int32_t i) {
    ClearArrayIndexError();
    ReadSlotValue(result, v, nullptr, i, false, false);
    return !g_ArrayIndexError.error;
}

// Stores value at element i in place; false after an index error.
bool write_element(RValue* v, int32_t i, const RValue* value) {
    ClearArrayIndexError();
    ArraySetElement(v, value, nullptr, i);
    return !g_ArrayIndexError.error;
}

enum class SetForm { PLAIN, PRE, POST };

void set_element(RValue& result, int argc, RValue* args, const char* name, SetForm form) {
    if (argc != 3) return ReportRuntimeError("%s :: takes 3 arguments", name);
    RValue* target = follow(&args[0]);
    if (!holds_array(*target) || target->arr == nullptr)
        return ReportRuntimeError("%s :: argument 0 is not an array", name);
    const int32_t index = ArgInt32(args, 1);
    if (form == SetForm::POST && index >= 0 && index < target->arr->length)
        AssignValue(&result, &target->arr->elements[index]);
    if (!write_element(target, index, &args[2]))
        return ReportRuntimeError("%s :: variable Index [%d] out of range [%d]", name, g_ArrayIndexError.index,
                                  g_ArrayIndexError.length);
    if (form == SetForm::PRE) AssignValue(&result, &args[2]);
}

}  // namespace

// [SECTION] Creation and lengths
void F_array_create(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const int32_t size = argc > 0 ? ArgInt32(args, 0) : 0;
    RefDynamicArrayOfRValue* a = SetArrayValue(&result, 0);
    a->owner = g_CurrentArrayOwner;
    if (size <= 0) return;
    if (argc < 2) {
        const RValue zero = MakeReal(0.0);
        ArraySetElement(&result, &zero, nullptr, size - 1);  // one allocation; the rest reads as 0
        return;
    }
    for (int32_t i = size - 1; i >= 0; --i) ArraySetElement(&result, &args[1], nullptr, i);
}

void F_array_length(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const RValue* v = follow(&args[0]);
    if (holds_array(*v)) result = MakeReal(length_of(*v));
}

void F_array_length_2d(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const RValue* v = follow(&args[0]);
    const int32_t i = ArgInt32(args, 1);
    result = MakeReal(0.0);
    if (!holds_array(*v) || i < 0 || i >= length_of(*v)) return;
    const RValue& inner = v->arr->elements[i];
    if (holds_array(inner)) result = MakeReal(length_of(inner));
}

void F_array_height_2d(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const RValue* v = follow(&args[0]);
    result = MakeReal(holds_array(*v) ? length_of(*v) : 0);
}

// [SECTION] Element access
void ArrayGetDirect(RValue* result, RValue* arrayValue, int32_t index) {
    RValue* v = follow(arrayValue);
    if (!holds_array(*v)) {
        FreeValue(result);
        return;
    }
    if (!read_element(result, v, index))
        ReportRuntimeError("array_get :: Index [%d] out of range [%d]", index, g_ArrayIndexError.length);
}

void ArraySetDirect(RValue* arrayValue, int32_t index, const RValue* value) {
    RValue* v = follow(arrayValue);
    if (!holds_array(*v) || v->arr == nullptr) return ReportRuntimeErrorText("array_set :: argument 0 is not an array");
    if (!write_element(v, index, value))
        ReportRuntimeError("array_set :: variable Index [%d] out of range [%d]", index, g_ArrayIndexError.length);
}

void F_array_get(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue* v = follow(&args[0]);
    if (!holds_array(*v)) {
        const unsigned kind = KindOf(*v);
        return ReportRuntimeError("array_get :: argument 0 is not an array %d(%08x)", kind, kind);
    }
    ArrayGetDirect(&result, v, ArgInt32(args, 1));
}

void F_array_set(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    set_element(result, argc, args, "array_set", SetForm::PLAIN);
}
void F_array_set_pre(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    set_element(result, argc, args, "array_set_pre", SetForm::PRE);
}
void F_array_set_post(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    set_element(result, argc, args, "array_set_post", SetForm::POST);
}

void F_array_set_owner(RValue&, CInstance*, CInstance*, int, RValue* args) {
    g_CurrentArrayOwner = reinterpret_cast<void*>(static_cast<intptr_t>(ArgInt64(args, 0)));
}

// [SECTION] Two-dimensional forms
namespace {

struct Names2D {
    const char* call;     // argument count and argument 0 messages
    const char* entry;    // first-referenced-entry message
    const char* index;    // index message
};

// Element i of the outer array, checked to hold an array; null after the error.
RValue* inner_array(RValue* args, const Names2D& names) {
    RValue* outer = follow(&args[0]);
    if (!holds_array(*outer) || outer->arr == nullptr) {
        ReportRuntimeError("%s :: argument 0 is not an array", names.call);
        return nullptr;
    }
    const OwnerScope owner(*outer);
    const int32_t i = ArgInt32(args, 1);
    if (i < 0 || i >= outer->arr->length) {
        ReportRuntimeError("%s :: variable Index [%d] out of range [%d]", names.index, i, outer->arr->length);
        return nullptr;
    }
    RValue* inner = &outer->arr->elements[i];
    if (!holds_array(*inner) || inner->arr == nullptr) {
        ReportRuntimeError("%s :: first referenced entry is not an array", names.entry);
        return nullptr;
    }
    return inner;
}

void set_2d(RValue& result, int argc, RValue* args, const Names2D& names, SetForm form) {
    if (argc != 4) return ReportRuntimeError("%s :: takes 4 arguments", names.call);
    RValue* inner = inner_array(args, names);
    if (inner == nullptr) return;
    const int32_t j = ArgInt32(args, 2);
    if (form == SetForm::POST && j >= 0 && j < inner->arr->length) AssignValue(&result, &inner->arr->elements[j]);
    const OwnerScope owner(*inner);
    if (!write_element(inner, j, &args[3]))
        return ReportRuntimeError("%s :: variable Index [%d] out of range [%d]", names.index, j,
                                  g_ArrayIndexError.length);
    if (form == SetForm::PRE) AssignValue(&result, &args[3]);
}

}  // namespace

void F_array_get_2D(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    static const Names2D NAMES{"array_get_2D", "array_get_2D", "array_get_2d"};
    if (argc != 3) return ReportRuntimeErrorText("array_get_2D :: takes 3 arguments");
    RValue* inner = inner_array(args, NAMES);
    if (inner == nullptr) return;
    const int32_t j = ArgInt32(args, 2);
    if (!read_element(&result, inner, j))
        ReportRuntimeError("array_get_2d :: variable Index [%d] out of range [%d]", j, g_ArrayIndexError.length);
}

void F_array_set_2D(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    set_2d(result, argc, args, {"array_set_2d", "array_set_2D", "array_set_2d"}, SetForm::PLAIN);
}
void F_array_set_2D_pre(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    set_2d(result, argc, args, {"array_set_2d_pre", "array_set_2D_pre", "array_set_2d_pre"}, SetForm::PRE);
}
void F_array_set_2D_post(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    set_2d(result, argc, args, {"array_set_2d_post", "array_set_2D_post", "array_set_2d_post"}, SetForm::POST);
}

// [SECTION] Registration
void RegisterArrayBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag)) {
    static const BuiltinRow ROWS[] = {
        {"array_create", F_array_create, -1}, {"array_length", F_array_length, 1},
        {"array_length_1d", F_array_length, 1}, {"array_length_2d", F_array_length_2d, 2},
        {"array_height_2d", F_array_height_2d, 1}, {"array_get", F_array_get, 2}, {"array_set", F_array_set, 3},
        {"array_set_pre", F_array_set_pre, 3}, {"array_set_post", F_array_set_post, 3},
        {"array_get_2D", F_array_get_2D, 2}, {"array_set_2D", F_array_set_2D, 3},
        {"array_set_2D_pre", F_array_set_2D_pre, 3}, {"array_set_2D_post", F_array_set_2D_post, 3},
        {"array_equals", F_array_equals, 2}, {"array_copy", F_array_copy, 5}, {"array_resize", F_array_resize, 2},
        {"array_push", F_array_push, -1}, {"array_pop", F_array_pop, 1}, {"array_insert", F_array_insert, -1},
        {"array_delete", F_array_delete, 3}, {"array_sort", F_array_sort, 2},
        {"@@array_set_owner@@", F_array_set_owner, 1},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea ARRAY_AREA(RegisterArrayBuiltins);
