// The argument variables: the arguments of the script running now, as the
// call gates made them current.
#include "engine/Files/Variable/Variable_Accessors.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Gate.h"

namespace {

constexpr int32_t NAMED_ARGUMENTS = 16;

void report_missing() { ReportRuntimeErrorText("illegal access of argument, argument is not provided to script"); }

RValue* argument_slot(int32_t k) {
    const ArgumentFrame& frame = CurrentArgumentFrame();
    return k >= 0 && k < frame.count && frame.args != nullptr ? frame.args[k] : nullptr;
}

}  // namespace

bool get_argument_count(CInstance*, int32_t, RValue* result) {
    FreeValue(result);
    *result = MakeReal(CurrentArgumentFrame().count);
    return true;
}

// A whole copy of argument i.
bool get_argument(CInstance*, int32_t index, RValue* result) {
    const RValue* slot = argument_slot(index);
    if (slot == nullptr) {
        report_missing();
        return false;
    }
    FreeValue(result);
    CopyValue(result, slot);
    return true;
}

bool set_argument(CInstance* self, int32_t index, RValue* value) {
    RValue* slot = argument_slot(index >= 0 && index < NAMED_ARGUMENTS ? index : 0);
    if (slot == nullptr) {
        report_missing();
        return false;
    }
    WriteSlotValue(slot, value, reinterpret_cast<ZBObjectBase*>(self), ARRAY_NO_INDEX);
    return true;
}

bool GetNumberedArgument(int32_t k, CInstance* self, int32_t index, RValue* result) {
    RValue* slot = argument_slot(k);
    if (slot == nullptr) {
        FreeValue(result);
        *result = MakeUndefined();
        return true;
    }
    return ReadSlotValue(result, slot, reinterpret_cast<ZBObjectBase*>(self), index, false, false);
}

bool SetNumberedArgument(int32_t k, CInstance* self, int32_t index, RValue* value) {
    RValue* slot = argument_slot(k);
    if (slot == nullptr) {
        report_missing();
        return false;
    }
    WriteSlotValue(slot, value, reinterpret_cast<ZBObjectBase*>(self), index);
    return true;
}
