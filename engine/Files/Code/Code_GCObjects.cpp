#include "engine/Files/Code/Code_GCObjects.h"

#include "engine/Files/Code/Code_GC.h"

// [SECTION] Weak references

CWeakRef::CWeakRef() {
    objectKind = OBJECT_KIND_WEAKREF;
    className = "WeakRef";
    GCRegisterObject(this);
}

void CWeakRef::SetTarget(ZBObjectBase* target) {
    if (m_target != nullptr) m_target->RemoveWeakRef(this);
    m_target = target;
}

void CWeakRef::PreFree() {
    if (m_target != nullptr) m_target->RemoveWeakRef(this);
    m_target = nullptr;
    ZBObjectBase::PreFree();
}

CWeakRef* NewWeakRef(ZBObjectBase* target) {
    auto* ref = new CWeakRef();
    ref->SetTarget(target);
    if (target != nullptr) target->AddWeakRef(ref);
    return ref;
}

// [SECTION] The global container

GCObjectContainer::GCObjectContainer() {
    objectKind = OBJECT_KIND_CONTAINER;
    className = "GCObjectContainer";
    GCRegisterObject(this);
}

bool GCObjectContainer::Mark(uint32_t* markBits, int32_t bitCount) {
    if (!ZBObjectBase::Mark(markBits, bitCount)) return false;
    m_set.ForEach([](const ObjectPointerSet::Entry& e) { GCQueueForMark(e.key, false); });
    return true;
}

void GCObjectContainer::Add(ZBObjectBase* obj) {
    if (obj == nullptr) return;
    m_set.Add(obj);
    GCWriteBarrier(this, obj);
}

void GCObjectContainer::Remove(ZBObjectBase* obj) {
    if (!m_set.Remove(obj)) return;
    if (m_set.Used() < m_set.Capacity() / 4) {
        const int32_t capacity = m_set.CompactCapacity(8);
        if (capacity < m_set.Capacity()) m_set.Rebuild(capacity);
    }
}
