#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueSerialise.h"
#include "engine/Files/Code/Code_VariableNames.h"

#include <vector>

namespace {

// Global slot i of the global struct: its slot array, else member i.
RValue* global_slot(ZBObjectBase* global, int32_t i, bool make) {
    if (global == nullptr) return nullptr;
    if (global->slots != nullptr) return static_cast<uint32_t>(i) < global->slotCount ? &global->slots[i] : nullptr;
    return make ? global->GetOrAddMapMember(i) : global->FindMapMember(i);
}

void write_s32(IBuffer* buffer, int32_t v) { buffer->Write(BUFFER_S32, MakeReal(v)); }

bool read_s32(IBuffer* buffer, int32_t* out) {
    RValue v = MakeUndefined();
    if (buffer->Read(BUFFER_S32, &v) != BUFFER_OK) return false;
    *out = ValueToInt32(v);
    return true;
}

}  // namespace

void SaveGlobalVariables(IBuffer* buffer) {
    ZBObjectBase* global = GCGlobalStruct();
    const int32_t count = GlobalVariableCount();
    write_s32(buffer, count);
    for (int32_t i = 0; i < count; ++i) {
        const RValue* slot = global_slot(global, i, false);
        WriteValueToBuffer(buffer, slot != nullptr ? *slot : MakeUndefined());
    }
    const int32_t marks = GlobalVariableMarkCount();
    write_s32(buffer, marks);
    for (int32_t i = 0; i < marks; ++i) write_s32(buffer, IsGlobalVariableId(FIRST_PROGRAM_VARIABLE_ID + i) ? 1 : 0);
}

bool LoadGlobalVariables(IBuffer* buffer) {
    int32_t count = 0;
    if (!read_s32(buffer, &count) || count != GlobalVariableCount()) {
        ReportRuntimeError("Save game format has changed");
        return false;
    }
    ZBObjectBase* global = GCGlobalStruct();
    for (int32_t i = 0; i < count; ++i) {
        RValue value = MakeUndefined();
        const bool ok = ReadValueFromBuffer(buffer, &value);
        if (RValue* slot = global_slot(global, i, true)) {
            FreeValue(slot);
            *slot = value;  // the slot takes the read value's reference
            const uint32_t kind = KindOf(value);
            if ((kind == VALUE_ARRAY || kind == VALUE_OBJECT) && value.obj != nullptr)
                GCWriteBarrier(global, value.obj);
        } else {
            FreeValue(&value);
        }
        if (!ok) return false;
    }
    int32_t marks = 0;
    if (!read_s32(buffer, &marks) || marks < 0) return false;
    std::vector<uint8_t> read(static_cast<size_t>(marks));
    for (int32_t i = 0; i < marks; ++i) {
        int32_t mark = 0;
        if (!read_s32(buffer, &mark)) return false;
        read[static_cast<size_t>(i)] = mark > 0 ? 1 : 0;
    }
    SetGlobalVariableMarks(read);
    return true;
}
