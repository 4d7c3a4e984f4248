// Array built-ins that change the length or order: push, pop, insert,
// delete, resize, copy and sort, and deep equality.
//
// [SECTION] Equality
// [SECTION] Copy and resize
// [SECTION] Push, pop, insert, delete
// [SECTION] Sort

#include "engine/Files/Function/Function_Array.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Function/Function_ArrayInternal.h"
#include "engine/Files/Function/Function_Math.h"
#include "engine/Files/Support/Support_Services.h"
#include "engine/Services/Services_Script.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

using namespace array_builtins;

namespace {

// [SECTION] Equality
// Pairs being compared further up; an array that contains itself would
// otherwise recurse without end, so a pair met again counts as equal.
bool equals(const RValue& a, const RValue& b, std::vector<std::pair<const void*, const void*>>& open) {
    if (a.arr == b.arr) return true;
    const int32_t n = length_of(a);
    if (n != length_of(b)) return false;
    for (const auto& pair : open)
        if (pair.first == a.arr && pair.second == b.arr) return true;
    open.emplace_back(a.arr, b.arr);
    bool same = true;
    for (int32_t i = 0; i < n && same; ++i) {
        const RValue& x = a.arr->elements[i];
        const RValue& y = b.arr->elements[i];
        if (KindOf(x) == VALUE_ARRAY && KindOf(y) == VALUE_ARRAY)
            same = equals(x, y, open);
        else
            same = CompareValues(&x, &y, MathEpsilon, false) == 0;
    }
    open.pop_back();
    return same;
}

bool check_resizable(const RValue& v) {
    if (!is_immutable(v)) return true;
    ReportRuntimeErrorText("Unable to resize an immutable array");
    return false;
}

}  // namespace

bool ArrayEquals(const RValue& a, const RValue& b) {
    std::vector<std::pair<const void*, const void*>> open;
    return equals(a, b, open);
}

void F_array_equals(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc != 2) return ReportRuntimeErrorText("array_equals :: takes 2 arguments");
    const RValue* a = follow(&args[0]);
    const RValue* b = follow(&args[1]);
    if (!holds_array(*a)) return ReportRuntimeErrorText("array_equals :: argument 0 is not an array");
    if (!holds_array(*b)) return ReportRuntimeErrorText("array_equals :: argument 1 is not an array");
    result = MakeBool(ArrayEquals(*a, *b));
}

// [SECTION] Copy and resize
void F_array_copy(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc != 5) return ReportRuntimeErrorText("array_copy :: takes 5 arguments");
    RValue* dest = follow(&args[0]);
    if (!holds_array(*dest) || dest->arr == nullptr) return ReportRuntimeErrorText("array_copy :: argument 0 is not an array");
    const RValue* src = follow(&args[2]);
    if (!holds_array(*src)) return ReportRuntimeErrorText("array_copy :: argument 2 is not an array");
    const int32_t destIndex = ArgInt32(args, 1);
    const int32_t srcIndex = ArgInt32(args, 3);
    const int32_t count = ArgInt32(args, 4);
    // Copies taken first, so an overlapping range inside one array moves
    // like memmove whichever way it shifts.
    std::vector<Value> taken;
    std::vector<int32_t> at;
    for (int32_t k = count - 1; k >= 0; --k) {
        const int64_t from = static_cast<int64_t>(srcIndex) + k;
        if (from < 0 || from >= length_of(*src)) continue;
        taken.push_back(Value::copy_of(src->arr->elements[from]));
        at.push_back(destIndex + k);
    }
    ClearArrayIndexError();
    for (size_t n = 0; n < taken.size(); ++n) ArraySetElement(dest, &taken[n].raw(), nullptr, at[n]);
    ClearArrayIndexError();
}

void F_array_resize(RValue&, CInstance*, CInstance*, int, RValue* args) {
    RValue* v = follow(&args[0]);
    if (!holds_array(*v) || v->arr == nullptr) return ReportRuntimeErrorText("array_resize :: argument 0 is not an array");
    if (!check_resizable(*v)) return;
    int32_t size = ArgInt32(args, 1);
    if (size < 0) size = 0;  // a negative size empties the array
    RefDynamicArrayOfRValue* a = v->arr;
    for (int32_t i = size; i < a->length; ++i) FreeValue(&a->elements[i]);
    set_length(a, size);
}

// [SECTION] Push, pop, insert, delete
void F_array_push(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    RValue* v = follow(&args[0]);
    if (!holds_array(*v) || v->arr == nullptr) return ReportRuntimeErrorText("array_push :: argument 0 is not an array");
    const OwnerScope owner(*v);
    const int32_t base = v->arr->length;
    for (int k = argc - 2; k >= 0; --k) ArraySetElement(v, &args[k + 1], nullptr, base + k);
}

void F_array_pop(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue* v = follow(&args[0]);
    if (!holds_array(*v)) return ReportRuntimeErrorText("array_pop :: argument 0 is not an array");
    RefDynamicArrayOfRValue* a = v->arr;
    if (a == nullptr || a->length <= 0) return;
    if (!check_resizable(*v)) return;
    RValue* last = &a->elements[a->length - 1];
    result = *last;  // the reference moves to the result
    ResetValue(last);
    set_length(a, a->length - 1);
}

void F_array_insert(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    RValue* v = follow(&args[0]);
    if (!holds_array(*v) || v->arr == nullptr) return ReportRuntimeErrorText("array_insert :: argument 0 is not an array");
    const int32_t index = argc > 1 ? ArgInt32(args, 1) : 0;
    if (index < 0) return ReportRuntimeErrorText("array_insert :: base index cannot be negative");
    if (!check_resizable(*v)) return;
    RefDynamicArrayOfRValue* a = v->arr;
    const int32_t k = argc - 2;
    const int32_t oldLength = a->length;
    if (k > 0) {
        set_length(a, oldLength + k);
        if (a->length != oldLength + k) return;
        if (oldLength - index > 0) {
            std::memmove(&a->elements[index + k], &a->elements[index],
                         sizeof(RValue) * static_cast<size_t>(oldLength - index));
            std::memset(&a->elements[index], 0, sizeof(RValue) * static_cast<size_t>(k));
        }
    }
    const OwnerScope owner(*v);
    for (int32_t j = k - 1; j >= 0; --j) ArraySetElement(v, &args[j + 2], nullptr, index + j);
}

void F_array_delete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int32_t index = ArgInt32(args, 1);
    int32_t count = ArgInt32(args, 2);
    if (index < 0) return ReportRuntimeErrorText("array_delete :: base index cannot be negative");
    if (count < 0) return ReportRuntimeErrorText("array_delete :: count delete cannot be negative");
    RValue* v = follow(&args[0]);
    if (!holds_array(*v) || v->arr == nullptr) return ReportRuntimeErrorText("array_delete :: argument 0 is not an array");
    if (!check_resizable(*v)) return;
    RefDynamicArrayOfRValue* a = v->arr;
    if (index > a->length) return ReportRuntimeErrorText("array_delete :: index is not within the array bounds");
    if (static_cast<int64_t>(index) + count >= a->length) count = a->length - index;
    if (count == 0) return;
    for (int32_t i = index; i < index + count; ++i) FreeValue(&a->elements[i]);
    const int32_t tail = a->length - index - count;
    std::memmove(&a->elements[index], &a->elements[index + count], sizeof(RValue) * static_cast<size_t>(tail));
    std::memset(&a->elements[a->length - count], 0, sizeof(RValue) * static_cast<size_t>(count));
    set_length(a, a->length - count);
}

// [SECTION] Sort
namespace {

using Compare = int32_t (*)(const RValue& a, const RValue& b, const RValue& how);

int32_t call_comparator(const RValue& a, const RValue& b, const RValue& method) {
    RValue pair[2] = {a, b};
    RValue* argv[2] = {&pair[0], &pair[1]};
    Value answer;
    CallMethodValue(nullptr, nullptr, answer.out(), 2, method, argv);
    return ValueToInt32(answer.raw());
}

int32_t ascending(const RValue& a, const RValue& b, const RValue&) { return CompareValues(&a, &b, MathEpsilon, false); }
int32_t descending(const RValue& a, const RValue& b, const RValue&) { return -CompareValues(&a, &b, MathEpsilon, false); }

// Bottom-up merge sort: stays inside its buffers whatever a script
// comparator answers, and a comparator that throws leaves the array as it was.
void merge_sort(std::vector<Value>& items, Compare compare, const RValue& how) {
    std::vector<Value> scratch(items.size());
    for (size_t width = 1; width < items.size(); width *= 2) {
        for (size_t lo = 0; lo < items.size(); lo += 2 * width) {
            const size_t mid = std::min(lo + width, items.size());
            const size_t hi = std::min(lo + 2 * width, items.size());
            size_t i = lo, j = mid, out = lo;
            while (i < mid && j < hi)
                scratch[out++] = std::move(compare(items[j].raw(), items[i].raw(), how) < 0 ? items[j++] : items[i++]);
            while (i < mid) scratch[out++] = std::move(items[i++]);
            while (j < hi) scratch[out++] = std::move(items[j++]);
        }
        items.swap(scratch);
    }
}

bool is_number_kind(uint32_t k) { return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64; }

}  // namespace

void F_array_sort(RValue&, CInstance*, CInstance*, int, RValue* args) {
    RValue* v = follow(&args[0]);
    if (!holds_array(*v)) return ReportRuntimeErrorText("array_sort :: argument 0 is not an array");
    if (!check_resizable(*v)) return;
    const RValue& how = args[1];
    Compare compare = nullptr;
    if (JS_IsCallable(how) || is_number_kind(KindOf(how)))
        compare = call_comparator;
    else
        compare = ValueToBool(how) ? ascending : descending;
    if (v->arr == nullptr) return;
    std::vector<Value> items;
    items.reserve(static_cast<size_t>(v->arr->length));
    for (int32_t i = 0; i < v->arr->length; ++i) items.push_back(Value::copy_of(v->arr->elements[i]));
    merge_sort(items, compare, how);
    // The comparator may have changed the array; only a same-sized one takes the order.
    RefDynamicArrayOfRValue* a = v->arr;
    if (a == nullptr || static_cast<size_t>(a->length) != items.size()) return;
    for (size_t i = 0; i < items.size(); ++i) {
        FreeValue(&a->elements[i]);
        a->elements[i] = items[i].release();
    }
}
