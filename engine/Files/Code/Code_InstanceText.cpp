#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/Code_VariableNames.h"

#include <string>

namespace {

void append_member(std::string& out, ZBObjectBase* object, int32_t id, RValue* cell) {
    out += GetVariableName(id);
    out += " : ";
    if (KindOf(*cell) == VALUE_UNDEFINED) {
        out += "undefined";
        return;
    }
    if (KindOf(*cell) == VALUE_OBJECT && cell->obj != nullptr && VisitedSetContains(cell->obj)) {
        out += "\"Warning: recursive struct found\"";
        return;
    }
    // Through any property getter.
    RValue value = MakeUnset();
    ReadSlotValue(&value, cell, object, ARRAY_NO_INDEX, false, false);
    if (KindOf(value) == VALUE_UNSET) {
        ReportRuntimeError("unable to add undefined to a string");
        return;
    }
    out += ValueToStdString(value);
    FreeValue(&value);
}


}  // namespace

void BuiltinClassToString(RValue* result, ZBObjectBase* object) {
    std::string out = "{ ";
    bool firstObject = true;
    VisitedScope visiting(object);
    for (ZBObjectBase* o = object; o != nullptr; o = o->prototype) {
        if (!firstObject) out += ", ";
        firstObject = false;
        bool firstMember = true;
        if (o->members == nullptr) continue;
        o->members->ForEach([&](const MemberMap::Entry& e) {
            if (KindOf(*e.value) == VALUE_UNSET) return;
            if (!firstMember) out += ", ";
            firstMember = false;
            append_member(out, object, e.key, e.value);
        });
    }
    out += " }";
    FreeValue(result);
    SetStringValue(result, out.c_str());
}
