#pragma once
// Variables by identifier and target: reads, writes, the instance a number
// names, and with statements.
//
// Targets: -1 self, -2 other, -3 every active instance, -4 no instance,
// -5 the global struct, -6 / -7 self / nothing in a with statement,
// 0..99999 an object index (with descendants), 100000 and above an instance.
//
// [SECTION] Lookup state
// [SECTION] Reads
// [SECTION] Writes
// [SECTION] Instances
// [SECTION] With statements

#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Targets.h"
#include "engine/Files/Code/Code_Value.h"

#include <cstdint>

constexpr int32_t FIRST_INSTANCE_ID = 100000;

// An object's own cell for a variable id, nothing made; unset cells count
// as absent. The prototype form looks one prototype up.
RValue* ObjectOwnSlot(ZBObjectBase* obj, int32_t id);
RValue* ObjectOwnOrPrototypeSlot(ZBObjectBase* obj, int32_t id);
// The own cell to write, made when missing; null when a slot array has no
// slot for the id.
RValue* ObjectOwnSlotForWrite(ZBObjectBase* obj, int32_t id);

// [SECTION] Lookup state
// Set when an object target had no instance; plain lookups clear it first.
extern bool g_VariableNotFoundObject;
// The object whose member slot is being read, for property getters.
extern ZBObjectBase* g_CurrentSlotReadObject;

// [SECTION] Reads
// All answer true when the variable was found and result written. The
// flags go to the slot read: create makes a missing member an empty array
// first (writes through a chain), flag2 is passed on.
bool GetMemberById(ZBObjectBase* obj, int32_t id, int32_t index, RValue* result, bool create, bool flag2);
bool GetVariableOfId(int32_t target, int32_t id, int32_t index, RValue* result, bool create, bool flag2);
bool GetVariableOfTarget(const RValue& target, int32_t id, int32_t index, RValue* result, bool create, bool flag2);
bool GetVariableOfIdPlain(int32_t target, int32_t id, int32_t index, RValue* result);
bool GetVariableOfTargetPlain(const RValue& target, int32_t id, int32_t index, RValue* result);
// Silent; a miss sets g_VariableNotFoundObject.
bool TryGetVariableOfIdPlain(int32_t target, int32_t id, int32_t index, RValue* result, bool create, bool flag2);

// [SECTION] Writes
// Built-in setters for instances, property setters on the prototype, else
// the own member (made when missing).
bool SetInstanceMember(ZBObjectBase* obj, int32_t id, int32_t index, const RValue* value);
// Plain member writes; silent when nothing matches.
bool SetVariableOfId(int32_t target, int32_t id, int32_t index, const RValue* value);
bool SetVariableOfTarget(const RValue& target, int32_t id, int32_t index, const RValue* value);
// Through SetInstanceMember, reporting a target that names nothing.
bool SetVariableOfIdChecked(int32_t target, int32_t id, int32_t index, const RValue* value);
bool SetVariableOfTargetChecked(const RValue& target, int32_t id, int32_t index, const RValue* value);

// [SECTION] Instances
// An object's first instance (pending changes included) or the instance of
// an identifier; null after reporting when nothing matches.
CInstance* FindInstanceOfId(int32_t n);

// [SECTION] With statements
// Lives on the caller's stack from WithBegin to WithEnd.
struct WithIterator {
    CInstance* savedSelf = nullptr;
    CInstance* savedOther = nullptr;
    ZBObjectBase** list = nullptr;  // entry 0 is always null
    int32_t cursor = 0;             // one past the next entry to hand out
};

// count > 0: run the body, then again while WithNext is true; -1 or 0 skip
// it. WithEnd always runs and restores self and other.
int32_t WithBegin(WithIterator* it, CInstance** self, CInstance** other, const RValue& target);
bool WithNext(WithIterator* it, CInstance** self, CInstance** other);
void WithEnd(WithIterator* it, CInstance** self, CInstance** other);

// Runs a with statement as compiled code does; ends it on every exit.
class WithScope {
public:
    WithScope(CInstance** self, CInstance** other, const RValue& target)
        : m_self(self), m_other(other), m_count(WithBegin(&m_it, self, other, target)) {}
    ~WithScope() { WithEnd(&m_it, m_self, m_other); }
    WithScope(const WithScope&) = delete;
    WithScope& operator=(const WithScope&) = delete;
    template <class Body>
    void Run(Body&& body) {
        if (m_count <= 0) return;
        do body(); while (WithNext(&m_it, m_self, m_other));
    }

private:
    WithIterator m_it;
    CInstance** m_self;
    CInstance** m_other;
    int32_t m_count;
};
