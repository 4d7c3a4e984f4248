#pragma once
// Shared by the collector tests: a fixture with a global struct attached,
// objects kept as its members, and weak-reference probes that tell whether
// an object is still alive without touching it.

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_GCObjects.h"
#include "engine/Files/Code/Code_GCThread.h"
#include "engine/Files/Code/Code_Object.h"

#include "support/engine_test.h"

#include <string>

// A struct value holding obj (no reference count: objects have none).
inline RValue object_value(ZBObjectBase* obj) {
    RValue v = MakeUndefined();
    v.obj = obj;
    v.kind = VALUE_OBJECT;
    return v;
}

// Stores value into element i of arr, arr being the object receiving it.
inline void store_element(RefDynamicArrayOfRValue* arr, int32_t i, const RValue& value) {
    const GCRootScope root(arr);
    CopyValue(&arr->elements[i], &value);
}

class GCTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A whole engine run before this one may have left the switches set.
        restore_switches();
        GCFreeAllObjects();
        GCSetTargetFrameTime(1000000000);  // whole collections unless a test slices
        m_global = NewStructObject();
        GCAttachGlobals(m_global);
    }
    void TearDown() override {
        restore_switches();
        EngineTest::TearDown();
    }

    static void restore_switches() {
        GCSetCollectOnEveryAllocation(false);
        GCSetTargetFrameTime(100);
        GCEnable(true);
        GCSetHeadless(false);
        GCSetMainLoopRunning(false);
        GCSetCollectorOn(true);
        GCSetAllocationGeneration(0);
        StopGCThread();
        GCSetThreadRequested(true);
    }

    ZBObjectBase* global() const { return m_global; }

    // A new struct kept alive as member `name` of holder (the global struct
    // by default).
    ZBObjectBase* keep(const std::string& name, ZBObjectBase* holder = nullptr) {
        ZBObjectBase* obj = NewStructObject();
        ObjectSetMemberObject(holder != nullptr ? holder : m_global, name.c_str(), obj, 0);
        return obj;
    }
    void drop(const std::string& name, ZBObjectBase* holder = nullptr) {
        ObjectSetMemberReal(holder != nullptr ? holder : m_global, name.c_str(), 0, 0);
    }

    // A weak reference held by the global container: its target reads null
    // once the collector has freed obj.
    static CWeakRef* probe(ZBObjectBase* obj) {
        CWeakRef* ref = NewWeakRef(obj);
        GCContainerAdd(ref);
        return ref;
    }
    static bool alive(const CWeakRef* ref) { return ref->Target() != nullptr; }

private:
    ZBObjectBase* m_global = nullptr;
};
