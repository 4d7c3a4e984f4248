#pragma once
// The collector's own objects: the pointer set, weak references and the
// global container that keeps engine-held objects alive.

#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_RobinHood.h"

#include <cstdint>

// A set of object pointers (remembered sets, the container's set).
class ObjectPointerSet final : public RobinHoodMap<ZBObjectBase*, ZBObjectBase*, PointerKeyTraits> {
public:
    explicit ObjectPointerSet(int32_t firstCapacity) : RobinHoodMap(firstCapacity) {}
    // True when obj was not in the set yet.
    bool Add(ZBObjectBase* obj) { return Insert(obj, obj); }
};

// A reference that does not keep its target alive: the target's free
// clears it. Object kind 6, class name "WeakRef".
class CWeakRef final : public ZBObjectBase {
public:
    CWeakRef();

    // Leaves the old target's list and points at the new target; the caller
    // adds it to the new target's list (ZBObjectBase::AddWeakRef).
    void SetTarget(ZBObjectBase* target);
    ZBObjectBase* Target() const { return m_target; }
    // Called by the target's PreFree.
    void ClearTarget() { m_target = nullptr; }

    void PreFree() override;

private:
    ZBObjectBase* m_target = nullptr;
};

// A new weak reference to target (which may be null), registered.
CWeakRef* NewWeakRef(ZBObjectBase* target);

// Object kind 7: marks every object of its set.
class GCObjectContainer final : public ZBObjectBase {
public:
    GCObjectContainer();

    bool Mark(uint32_t* markBits, int32_t bitCount) override;
    // The barrier between container and obj is applied.
    void Add(ZBObjectBase* obj);
    // The set shrinks when fewer than a quarter of its entries are used.
    void Remove(ZBObjectBase* obj);
    bool Holds(ZBObjectBase* obj) const { return m_set.Contains(obj); }
    int32_t Count() const { return m_set.Used(); }
    int32_t SetCapacity() const { return m_set.Capacity(); }

private:
    ObjectPointerSet m_set{8};
};
