// ds_stack_*, ds_queue_* and ds_priority_* built-ins and the stack direct
// forms. None takes DsLock: these kinds live on the main thread only.
//
// [SECTION] Stacks
// [SECTION] Queues
// [SECTION] Priority queues
// [SECTION] Direct forms
#include "engine/Files/Support/Support_DsBuiltins.h"

#include "engine/Files/Support/Support_DsArgs.h"
#include "engine/Files/Support/Support_DsQueues.h"
#include "engine/Files/Support/Support_DsText.h"

namespace {

CDS_Stack* stack_arg(const RValue* args, int i) { return DsArgument(DsStackAt, args, i); }
CDS_Queue* queue_arg(const RValue* args, int i) { return DsArgument(DsQueueAt, args, i); }
CDS_Priority* priority_arg(const RValue* args, int i) { return DsArgument(DsPriorityAt, args, i); }

// "Legacy" for the stack, queue (and grid, list) readers: an integer above 0.
bool legacy_flag(int argc, const RValue* args) { return argc > 2 && ArgInt32(args, 2) > 0; }

void return_copy(RValue& result, const RValue* cell) {
    if (cell != nullptr) CopyValue(&result, cell);
}

}  // namespace

// [SECTION] Stacks

void F_ds_stack_create(RValue& result, CInstance*, CInstance*, int, RValue*) {
    DsReturnReal(result, DsStackCreateDirect());
}

void F_ds_stack_destroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (stack_arg(args, 0) != nullptr) DsStackDestroyByIndex(ArgInt32(args, 0));
}

void F_ds_stack_clear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Stack* stack = stack_arg(args, 0)) stack->Clear();
}

void F_ds_stack_copy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Stack* destination = stack_arg(args, 0);
    if (destination == nullptr) return;
    CDS_Stack* source = stack_arg(args, 1);
    if (source == nullptr) return;
    destination->CopyFrom(source);
}

void F_ds_stack_size(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Stack* stack = stack_arg(args, 0)) DsReturnReal(result, stack->Size());
}

void F_ds_stack_empty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Stack* stack = stack_arg(args, 0)) DsReturnReal(result, stack->Empty() ? 1.0 : 0.0);
}

void F_ds_stack_push(RValue&, CInstance*, CInstance*, int argc, RValue* args) { DsStackPushDirect(argc, args); }

void F_ds_stack_pop(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Stack* stack = stack_arg(args, 0)) stack->Pop(&result);
}

void F_ds_stack_top(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Stack* stack = stack_arg(args, 0)) return_copy(result, stack->Top());
}

void F_ds_stack_write(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Stack* stack = stack_arg(args, 0)) DsStackWriteText(*stack, &result);
}

void F_ds_stack_read(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_Stack* stack = stack_arg(args, 0);
    if (stack == nullptr || argc < 2) return;
    DsStackReadText(*stack, ArgString(args, 1), legacy_flag(argc, args));
}

// [SECTION] Queues

void F_ds_queue_create(RValue& result, CInstance*, CInstance*, int, RValue*) { DsReturnReal(result, DsQueueCreate()); }

void F_ds_queue_destroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (queue_arg(args, 0) != nullptr) DsQueueDestroyByIndex(ArgInt32(args, 0));
}

void F_ds_queue_clear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Queue* queue = queue_arg(args, 0)) queue->Clear();
}

void F_ds_queue_copy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Queue* destination = queue_arg(args, 0);
    if (destination == nullptr) return;
    CDS_Queue* source = queue_arg(args, 1);
    if (source == nullptr) return;
    destination->CopyFrom(source);
}

void F_ds_queue_size(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Queue* queue = queue_arg(args, 0)) DsReturnReal(result, queue->Size());
}

void F_ds_queue_empty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Queue* queue = queue_arg(args, 0)) DsReturnReal(result, queue->Empty() ? 1.0 : 0.0);
}

void F_ds_queue_enqueue(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) return;
    CDS_Queue* queue = queue_arg(args, 0);
    if (queue == nullptr) return;
    for (int i = 1; i < argc; ++i) queue->Enqueue(&args[i]);
}

void F_ds_queue_dequeue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Queue* queue = queue_arg(args, 0)) queue->Dequeue(&result);
}

void F_ds_queue_head(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Queue* queue = queue_arg(args, 0)) return_copy(result, queue->Head());
}

void F_ds_queue_tail(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Queue* queue = queue_arg(args, 0)) return_copy(result, queue->Tail());
}

void F_ds_queue_write(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Queue* queue = queue_arg(args, 0)) DsQueueWriteText(*queue, &result);
}

void F_ds_queue_read(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_Queue* queue = queue_arg(args, 0);
    if (queue == nullptr || argc < 2) return;
    DsQueueReadText(*queue, ArgString(args, 1), legacy_flag(argc, args));
}

// [SECTION] Priority queues

void F_ds_priority_create(RValue& result, CInstance*, CInstance*, int, RValue*) {
    DsReturnReal(result, DsPriorityCreate());
}

void F_ds_priority_destroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (priority_arg(args, 0) != nullptr) DsPriorityDestroyByIndex(ArgInt32(args, 0));
}

void F_ds_priority_clear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* pq = priority_arg(args, 0)) pq->Clear();
}

void F_ds_priority_copy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Priority* destination = priority_arg(args, 0);
    if (destination == nullptr) return;
    CDS_Priority* source = priority_arg(args, 1);
    if (source == nullptr) return;
    destination->CopyFrom(source);
}

void F_ds_priority_size(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* pq = priority_arg(args, 0)) DsReturnReal(result, pq->Size());
}

void F_ds_priority_empty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* pq = priority_arg(args, 0)) DsReturnReal(result, pq->Empty() ? 1.0 : 0.0);
}

void F_ds_priority_add(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* pq = priority_arg(args, 0)) pq->Add(&args[1], &args[2]);
}

void F_ds_priority_change_priority(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* pq = priority_arg(args, 0)) pq->ChangePriority(&args[1], &args[2]);
}

void F_ds_priority_find_priority(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* pq = priority_arg(args, 0)) return_copy(result, pq->FindPriority(&args[1]));
}

void F_ds_priority_delete_value(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* pq = priority_arg(args, 0)) pq->DeleteValue(&args[1]);
}

void F_ds_priority_find_min(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* pq = priority_arg(args, 0)) return_copy(result, pq->FindMin());
}

void F_ds_priority_delete_min(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* pq = priority_arg(args, 0)) pq->DeleteMin(&result);
}

void F_ds_priority_find_max(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* pq = priority_arg(args, 0)) return_copy(result, pq->FindMax());
}

void F_ds_priority_delete_max(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* pq = priority_arg(args, 0)) pq->DeleteMax(&result);
}

void F_ds_priority_write(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* pq = priority_arg(args, 0)) DsPriorityWriteText(*pq, &result);
}

void F_ds_priority_read(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_Priority* pq = priority_arg(args, 0);
    if (pq == nullptr || argc < 2) return;
    // Unlike the other kinds, the flag is read as a bool (above 0.5).
    DsPriorityReadText(*pq, ArgString(args, 1), argc > 2 && ArgBool(args, 2));
}

// [SECTION] Direct forms

void DsStackPushDirect(int32_t argc, const RValue* args) {
    if (argc < 2) {
        ReportRuntimeErrorText(DS_BAD_INDEX);
        return;
    }
    CDS_Stack* stack = stack_arg(args, 0);
    if (stack == nullptr) return;
    for (int32_t i = 1; i < argc; ++i) stack->Push(&args[i]);
}

RValue DsStackPopDirect(int32_t stackIndex) {
    RValue out = MakeUndefined();
    CDS_Stack* stack = DsStackAt(stackIndex);
    if (stack == nullptr) {
        ReportRuntimeErrorText(DS_BAD_INDEX);
        return out;
    }
    stack->Pop(&out);
    return out;
}
