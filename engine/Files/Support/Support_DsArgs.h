#pragma once
// Container arguments of the built-ins: the index is read as a 32-bit
// integer and a bad one (outside the table or an empty slot) raises the
// one message scripts know.

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Support/Support_DsTables.h"

inline constexpr const char* DS_BAD_INDEX = "Data structure with index does not exist.";

// Null after the error when the index names nothing of that kind.
template <class T>
T* DsArgument(T* (*at)(int32_t), const RValue* args, int i) {
    T* item = at(ArgInt32(args, i));
    if (item == nullptr) ReportRuntimeErrorText(DS_BAD_INDEX);
    return item;
}

// A single cell handed to a script: a copy without the owned-child marks.
inline void DsReturnCell(RValue& result, const RValue* cell) {
    if (cell == nullptr) return;
    CopyValue(&result, cell);
    DsStripMarks(&result);
}

inline void DsReturnReal(RValue& result, double d) {
    FreeValue(&result);
    result = MakeReal(d);
}

inline void DsReturnBool(RValue& result, bool b) {
    FreeValue(&result);
    result = MakeBool(b);
}
