#pragma once
// Method values (object kind 3): what a method runs and the self it is
// bound to. Made by the call gates.

#include "engine/Files/Code/Code_Builtin.h"
#include "engine/Files/Code/Code_CodeEntry.h"
#include "engine/Files/Code/Code_Object.h"

#include <cstdint>

class CScriptRef : public ZBObjectBase {
public:
    // "@@instanceof@@": 1 yes, 0 no, 2 not decided here.
    using HasInstanceHook = int32_t (*)(ZBObjectBase* obj, const RValue* value);
    // "@@new@@": fills result with a new object.
    using ConstructHook = void (*)(RValue* result);

    CScriptRef();
    CScriptRef(uint32_t slotCount, uint32_t newMemberKind);
    ~CScriptRef() override;

    bool Mark(uint32_t* markBits, int32_t bitCount) override;
    bool IsConstructor() const { return (objectFlags & OBJECT_FLAG_CONSTRUCTOR) != 0; }

    int32_t scriptIndex = -1;  // a script that runs as bytecode, -1 none
    TRoutine builtin = nullptr;
    TCompiledFunction function = nullptr;
    RValue value;      // unset; marked with the method value
    RValue boundSelf;  // kind 6 with the object when bound, unset otherwise
    ZBObjectBase* staticStruct = nullptr;
    HasInstanceHook hasInstance = nullptr;
    ConstructHook construct = nullptr;
    const char* name = nullptr;
};
