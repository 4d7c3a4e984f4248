// ds_map_* built-ins, ds_exists and ds_set_precision. Every map built-in
// holds DsLock for its whole run, so a worker adding to an event map never
// sees half an operation.
//
// [SECTION] Shared built-ins
// [SECTION] Creating, copying and sizing maps
// [SECTION] Adding, setting, replacing and deleting
// [SECTION] Finding and walking
// [SECTION] Text and direct forms
#include "engine/Files/Support/Support_DsBuiltins.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Support/Support_DsArgs.h"
#include "engine/Files/Support/Support_DsList.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "engine/Files/Support/Support_DsText.h"
#include "engine/Platform/MemoryManager.h"

#include <cmath>

namespace {

CDS_Map* map_arg(const RValue* args, int i) { return DsArgument(DsMapAt, args, i); }

// The stored copy of a container index with its owned-child mark.
RValue marked(const RValue& value, uint32_t keepMask, uint32_t mark) {
    RValue v = value;
    v.kind = (v.kind & keepMask) | mark;
    return v;
}

// Adds an owned child: the value must be a plain number naming a container.
template <class T>
void add_child(RValue& result, RValue* args, T* (*at)(int32_t), uint32_t mark, const char* invalid) {
    CDS_Map* map = map_arg(args, 0);
    if (map == nullptr) return;
    const RValue& value = args[2];
    if (value.kind != VALUE_REAL || at(ValueToInt32(value)) == nullptr) {
        ReportRuntimeErrorText(invalid);
        return;
    }
    const RValue v = marked(value, KIND_MASK, mark);
    DsReturnReal(result, map->Add(&args[1], &v) ? 1.0 : 0.0);
}

// Appends the map's keys or values, in iteration order, to the result array.
void map_to_array(RValue& result, int argc, RValue* args, bool keys) {
    CDS_Map* map = map_arg(args, 0);
    if (map == nullptr) return;
    if (argc >= 2) {
        if (KindOf(args[1]) != VALUE_ARRAY) {
            ReportRuntimeError("expected array got %s\n", ValueKindName(args[1]));
            return;
        }
        CopyValue(&result, &args[1]);
    }
    if (map->Size() == 0) return;
    if (KindOf(result) != VALUE_ARRAY || result.arr == nullptr) SetArrayValue(&result, 0);
    RefDynamicArrayOfRValue* a = result.arr;
    const int32_t start = a->length;
    const int32_t length = start + map->Size();
    a->elements = static_cast<RValue*>(MEM_REALLOC(a->elements, sizeof(RValue) * static_cast<size_t>(length)));
    {
        const GCRootScope root(a);
        int32_t i = start;
        for (const DsMapNode* n = map->FirstNode(); n != nullptr; n = map->NextNode(n)) {
            ResetValue(&a->elements[i]);
            DsCopyIntoFresh(&a->elements[i++], keys ? &n->key : &n->value);
        }
    }
    a->length = length;
}

}  // namespace

// [SECTION] Shared built-ins

void F_ds_exists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    const int32_t index = ArgInt32(args, 0);
    const int32_t kind = ArgInt32(args, 1);
    bool exists = false;
    switch (kind) {
    case DS_KIND_MAP: exists = DsMapAt(index) != nullptr; break;
    case DS_KIND_LIST: exists = DsListAt(index) != nullptr; break;
    case DS_KIND_STACK: exists = DsStackAt(index) != nullptr; break;
    case DS_KIND_QUEUE: exists = DsQueueAt(index) != nullptr; break;
    case DS_KIND_GRID: exists = DsGridAt(index) != nullptr; break;
    case DS_KIND_PRIORITY: exists = DsPriorityAt(index) != nullptr; break;
    default: break;
    }
    DsReturnReal(result, exists ? 1.0 : 0.0);
}

void F_ds_set_precision(RValue&, CInstance*, CInstance*, int, RValue* args) {
    g_DsPrecision = std::fabs(ArgReal(args, 0));
}

// [SECTION] Creating, copying and sizing maps

void F_ds_map_create(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    DsLockGuard lock;
    const int32_t buckets = argc >= 1 ? ArgInt32(args, 0) : 0;
    DsReturnReal(result, DsMapCreate(buckets >= 1 ? buckets : DS_MAP_DEFAULT_BUCKETS));
}

void F_ds_map_destroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    const int32_t index = ArgInt32(args, 0);
    // An already destroyed map inside the table passes silently.
    if (!DsIndexInTable(DS_KIND_MAP, index)) {
        ReportRuntimeErrorText(DS_BAD_INDEX);
        return;
    }
    DsMapDestroyByIndex(index);
}

void F_ds_map_clear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    if (CDS_Map* map = map_arg(args, 0)) map->Clear();
}

void F_ds_map_copy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    CDS_Map* destination = map_arg(args, 0);
    if (destination == nullptr) return;
    CDS_Map* source = map_arg(args, 1);
    if (source == nullptr) return;
    destination->CopyFrom(source);
}

void F_ds_map_size(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    if (CDS_Map* map = map_arg(args, 0)) DsReturnReal(result, map->Size());
}

void F_ds_map_empty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    if (CDS_Map* map = map_arg(args, 0)) DsReturnReal(result, map->Size() == 0 ? 1.0 : 0.0);
}

// [SECTION] Adding, setting, replacing and deleting

void F_ds_map_add(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    DsReturnReal(result, 0.0);
    if (CDS_Map* map = map_arg(args, 0)) DsReturnReal(result, map->Add(&args[1], &args[2]) ? 1.0 : 0.0);
}

void F_ds_map_set(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    if (CDS_Map* map = map_arg(args, 0)) map->Set(&args[1], &args[2], nullptr);
}

void F_ds_map_set_pre(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    CDS_Map* map = map_arg(args, 0);
    if (map == nullptr) return;
    CopyValue(&result, &args[2]);
    map->Set(&args[1], &args[2], nullptr);
}

void F_ds_map_set_post(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    CDS_Map* map = map_arg(args, 0);
    if (map == nullptr) return;
    map->Set(&args[1], &args[2], &result);
    DsStripMarks(&result);
}

void F_ds_map_add_list(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    add_child(result, args, DsListAt, DS_MARK_LIST, "Invalid list index for value");
}

void F_ds_map_add_map(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    // A map may own itself: clearing it then passes over the entry.
    add_child(result, args, DsMapAt, DS_MARK_MAP, "Invalid map index for value");
}

void F_ds_map_replace(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    if (CDS_Map* map = map_arg(args, 0)) DsReturnReal(result, map->Replace(&args[1], &args[2]) ? 1.0 : 0.0);
}

void F_ds_map_replace_list(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    CDS_Map* map = map_arg(args, 0);
    if (map == nullptr) return;
    if (DsListAt(ArgInt32(args, 2)) == nullptr) {
        ReportRuntimeErrorText("Invalid list index for value");
        return;
    }
    const RValue v = marked(args[2], 0x0FFFFFFFu, DS_MARK_LIST);
    DsReturnReal(result, map->Replace(&args[1], &v) ? 1.0 : 0.0);
}

void F_ds_map_replace_map(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    const int32_t self = ArgInt32(args, 0);
    CDS_Map* map = map_arg(args, 0);
    if (map == nullptr) return;
    const int32_t child = ArgInt32(args, 2);
    if (child == self) {
        ReportRuntimeErrorText("Unable to use same map for replace");
        return;
    }
    if (DsMapAt(child) == nullptr) {
        ReportRuntimeErrorText("Invalid map index for value");
        return;
    }
    const RValue v = marked(args[2], 0x0FFFFFFFu, DS_MARK_MAP);
    DsReturnReal(result, map->Replace(&args[1], &v) ? 1.0 : 0.0);
}

void F_ds_map_delete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    if (CDS_Map* map = map_arg(args, 0)) map->Delete(&args[1]);
}

// [SECTION] Finding and walking

void F_ds_map_exists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    if (CDS_Map* map = map_arg(args, 0)) DsReturnReal(result, map->Find(&args[1]) != nullptr ? 1.0 : 0.0);
}

void F_ds_map_find_value(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    CDS_Map* map = map_arg(args, 0);
    if (map == nullptr) return;
    if (const DsMapNode* n = map->Find(&args[1])) DsReturnCell(result, &n->value);
}

void F_ds_map_is_map(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    CDS_Map* map = map_arg(args, 0);
    if (map == nullptr) return;
    if (const DsMapNode* n = map->Find(&args[1])) DsReturnBool(result, (n->value.kind & DS_MARK_MAP) != 0);
}

void F_ds_map_is_list(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    CDS_Map* map = map_arg(args, 0);
    if (map == nullptr) return;
    if (const DsMapNode* n = map->Find(&args[1])) DsReturnBool(result, (n->value.kind & DS_MARK_LIST) != 0);
}

void F_ds_map_find_first(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    if (CDS_Map* map = map_arg(args, 0)) DsReturnCell(result, map->FirstKey());
}

void F_ds_map_find_last(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    if (CDS_Map* map = map_arg(args, 0)) DsReturnCell(result, map->LastKey());
}

void F_ds_map_find_next(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    if (CDS_Map* map = map_arg(args, 0)) DsReturnCell(result, map->NextKey(&args[1]));
}

void F_ds_map_find_previous(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    if (CDS_Map* map = map_arg(args, 0)) DsReturnCell(result, map->PreviousKey(&args[1]));
}

void F_ds_map_keys_to_array(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    DsLockGuard lock;
    map_to_array(result, argc, args, true);
}

void F_ds_map_values_to_array(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    DsLockGuard lock;
    map_to_array(result, argc, args, false);
}

// [SECTION] Text and direct forms

void F_ds_map_write(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    if (CDS_Map* map = map_arg(args, 0)) DsMapWriteText(*map, &result);
}

void F_ds_map_read(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    DsLockGuard lock;
    CDS_Map* map = map_arg(args, 0);
    if (map == nullptr) return;
    // A third argument is accepted and means nothing for maps.
    DsMapReadText(*map, argc >= 2 ? ArgString(args, 1) : nullptr);
}

void DsMapClearDirect(int32_t mapIndex) {
    DsLockGuard lock;
    CDS_Map* map = DsMapAt(mapIndex);
    if (map == nullptr) {
        ReportRuntimeErrorText(DS_BAD_INDEX);
        return;
    }
    map->Clear();
}

bool DsMapAddListDirect(int32_t mapIndex, const char* key, int32_t listIndex) {
    DsLockGuard lock;
    CDS_Map* map = DsMapAt(mapIndex);
    if (map == nullptr) return false;
    if (DsListAt(listIndex) == nullptr) {
        ReportRuntimeErrorText("Invalid list index for value");
        return false;
    }
    RValue k = MakeUndefined();
    SetStringValue(&k, key != nullptr ? key : "");
    RValue v = MakeReal(listIndex);
    v.kind |= DS_MARK_LIST;
    const bool added = map->Add(&k, &v);
    FreeValue(&k);
    return added;
}
