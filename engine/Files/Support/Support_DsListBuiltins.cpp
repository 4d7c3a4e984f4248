// ds_list_* built-ins. Only create and clear take DsLock: lists other than
// event payloads belong to the main thread.
#include "engine/Files/Support/Support_DsBuiltins.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Support/Support_DsArgs.h"
#include "engine/Files/Support/Support_DsList.h"
#include "engine/Files/Support/Support_DsText.h"

namespace {

CDS_List* list_arg(const RValue* args, int i) { return DsArgument(DsListAt, args, i); }

void mark_as(RValue& result, RValue* args, uint32_t mark) {
    CDS_List* list = list_arg(args, 0);
    if (list == nullptr) return;
    RValue* cell = list->ItemAt(ArgInt32(args, 1));
    if (cell == nullptr) {
        DsReturnReal(result, -1.0);
        return;
    }
    cell->kind |= mark;
    DsReturnCell(result, cell);
}

void is_marked(RValue& result, RValue* args, uint32_t mark) {
    CDS_List* list = list_arg(args, 0);
    if (list == nullptr) return;
    if (const RValue* cell = list->ItemAt(ArgInt32(args, 1))) DsReturnBool(result, (cell->kind & mark) != 0);
}

}  // namespace

void F_ds_list_create(RValue& result, CInstance*, CInstance*, int, RValue*) {
    DsReturnReal(result, DsListCreateDirect());
}

void F_ds_list_destroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int32_t index = ArgInt32(args, 0);
    // An already destroyed list inside the table passes silently.
    if (!DsIndexInTable(DS_KIND_LIST, index)) {
        ReportRuntimeErrorText(DS_BAD_INDEX);
        return;
    }
    DsListDestroyByIndex(index);
}

void F_ds_list_clear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DsLockGuard lock;
    if (CDS_List* list = list_arg(args, 0)) list->Clear();
}

void F_ds_list_copy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_List* destination = list_arg(args, 0);
    if (destination == nullptr) return;
    CDS_List* source = list_arg(args, 1);
    if (source == nullptr) return;
    destination->CopyFrom(source);
}

void F_ds_list_size(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsReturnReal(result, 0.0);
    if (CDS_List* list = list_arg(args, 0)) DsReturnReal(result, list->Size());
}

void F_ds_list_empty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = list_arg(args, 0)) DsReturnReal(result, list->Size() == 0 ? 1.0 : 0.0);
}

void F_ds_list_add(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 2) {
        ReportRuntimeErrorText(DS_BAD_INDEX);
        return;
    }
    CDS_List* list = list_arg(args, 0);
    if (list == nullptr) return;
    for (int i = 1; i < argc; ++i) list->Add(&args[i]);
}

void F_ds_list_insert(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = list_arg(args, 0)) list->Insert(ArgInt32(args, 1), &args[2]);
}

void F_ds_list_replace(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = list_arg(args, 0)) list->Replace(ArgInt32(args, 1), &args[2]);
}

void F_ds_list_delete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = list_arg(args, 0)) list->Delete(ArgInt32(args, 1));
}

void F_ds_list_set(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int32_t index = ArgInt32(args, 0);
    CDS_List* list = list_arg(args, 0);
    if (list == nullptr) return;
    const int32_t position = ArgInt32(args, 1);
    if (position < 0) {
        g_MainConsole->Output("LIST %d index is negative (%d)\n", index, position);
        return;
    }
    list->SetAt(position, &args[2], nullptr);
}

void F_ds_list_set_post(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // The previous content comes back as it was held, marks included.
    if (CDS_List* list = list_arg(args, 0)) list->SetAt(ArgInt32(args, 1), &args[2], &result);
}

void F_ds_list_set_pre(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_List* list = list_arg(args, 0);
    if (list == nullptr) return;
    list->SetAt(ArgInt32(args, 1), &args[2], nullptr);
    CopyValue(&result, &args[2]);
}

void F_ds_list_find_index(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = list_arg(args, 0)) DsReturnReal(result, list->FindIndex(&args[1]));
}

void F_ds_list_find_value(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = list_arg(args, 0)) DsReturnCell(result, list->ItemAt(ArgInt32(args, 1)));
}

void F_ds_list_is_map(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    is_marked(result, args, DS_MARK_MAP);
}

void F_ds_list_is_list(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    is_marked(result, args, DS_MARK_LIST);
}

void F_ds_list_mark_as_map(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    mark_as(result, args, DS_MARK_MAP);
}

void F_ds_list_mark_as_list(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    mark_as(result, args, DS_MARK_LIST);
}

void F_ds_list_sort(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = list_arg(args, 0)) list->Sort(ArgBool(args, 1));
}

void F_ds_list_shuffle(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = list_arg(args, 0)) list->Shuffle();
}

void F_ds_list_write(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = list_arg(args, 0)) DsListWriteText(*list, &result);
}

void F_ds_list_read(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_List* list = list_arg(args, 0);
    if (list == nullptr || argc < 2) return;
    const bool legacy = argc > 2 && ArgInt32(args, 2) > 0;
    DsListReadText(*list, ArgString(args, 1), legacy);
}

// Direct forms for compiled code and native extensions.

void DsListClearDirect(int32_t listIndex) {
    DsLockGuard lock;
    if (CDS_List* list = GetDsList(listIndex)) list->Clear();
}

void DsListAddInt64Direct(int32_t listIndex, int64_t value) {
    if (CDS_List* list = GetDsList(listIndex)) {
        const RValue v = MakeInt64(value);
        list->Add(&v);
    }
}

void DsListAddMapDirect(int32_t listIndex, int32_t mapIndex) {
    DsLockGuard lock;
    CDS_List* list = GetDsList(listIndex);
    if (list == nullptr) return;
    const RValue v = MakeReal(mapIndex);
    list->Add(&v);
    list->ItemAt(list->Size() - 1)->kind |= DS_MARK_MAP;
}
