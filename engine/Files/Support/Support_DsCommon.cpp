#include "engine/Files/Support/Support_DsCommon.h"

#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Support/Support_DsGrid.h"
#include "engine/Files/Support/Support_DsList.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "engine/Files/Support/Support_DsQueues.h"
#include "engine/Platform/MemoryManager.h"
#include "host/verify.h"

double g_DsPrecision = DS_DEFAULT_PRECISION;

// [SECTION] Collector proxy

DS_GCProxy* DsProxyHolder::EnsureProxy(int32_t kind) {
    if (m_proxy == nullptr) m_proxy = new DS_GCProxy(kind, this);
    return m_proxy;
}

void DsProxyHolder::DetachProxy() {
    if (m_proxy == nullptr) return;
    m_proxy->Detach();
    m_proxy = nullptr;
}

DS_GCProxy::DS_GCProxy(int32_t kind, DsProxyHolder* structure) : m_kind(kind), m_structure(structure) {
    GCRegisterObject(this);
    objectKind = OBJECT_KIND_CONTAINER;
    GCContainerAdd(this);
}

DS_GCProxy::~DS_GCProxy() {
    // Freed by the collector while still attached (the end of the run): the
    // structure must not keep a pointer to it.
    if (m_kind != DS_KIND_DETACHED && m_structure != nullptr && m_structure->m_proxy == this)
        m_structure->m_proxy = nullptr;
}

void DS_GCProxy::Detach() {
    m_kind = DS_KIND_DETACHED;
    m_structure = nullptr;
    GCContainerRemove(this);
}

void DS_GCProxy::ForEachHeldValue(void (*visit)(const RValue*, void*), void* context) const {
    switch (m_kind) {
    case DS_KIND_MAP: {
        const auto* map = static_cast<const CDS_Map*>(m_structure);
        for (const DsMapNode* n = map->FirstNode(); n != nullptr; n = map->NextNode(n)) {
            visit(&n->key, context);
            visit(&n->value, context);
        }
        break;
    }
    case DS_KIND_LIST: {
        const auto* list = static_cast<const CDS_List*>(m_structure);
        for (int32_t i = 0; i < list->Size(); ++i) visit(list->ItemAt(i), context);
        break;
    }
    case DS_KIND_STACK: {
        const auto* stack = static_cast<const CDS_Stack*>(m_structure);
        for (int32_t i = 0; i < stack->Size(); ++i) visit(&stack->Storage()[i], context);
        break;
    }
    case DS_KIND_QUEUE: {
        const auto* queue = static_cast<const CDS_Queue*>(m_structure);
        for (int32_t i = 0; i < queue->Capacity(); ++i) visit(&queue->Storage()[i], context);
        break;
    }
    case DS_KIND_GRID: {
        const auto* grid = static_cast<const CDS_Grid*>(m_structure);
        if (grid->Storage() == nullptr) break;
        const int64_t cells = static_cast<int64_t>(grid->Width()) * grid->Height();
        for (int64_t i = 0; i < cells; ++i) visit(&grid->Storage()[i], context);
        break;
    }
    case DS_KIND_PRIORITY: {
        const auto* pq = static_cast<const CDS_Priority*>(m_structure);
        for (int32_t i = 0; i < pq->ValueCapacity(); ++i) visit(&pq->Values()[i], context);
        for (int32_t i = 0; i < pq->PriorityCapacity(); ++i) visit(&pq->Priorities()[i], context);
        break;
    }
    default:
        break;
    }
}

void DS_GCProxy::MarkChildren() const {
    ForEachHeldValue([](const RValue* v, void*) { GCMarkValue(v); }, nullptr);
}

bool DS_GCProxy::Mark(uint32_t* markBits, int32_t bitCount) {
    if (!ZBObjectBase::Mark(markBits, bitCount)) return false;
    MarkChildren();
    return true;
}

// [SECTION] Storing cells

void DsStoreCollected(DsProxyHolder* holder, int32_t kind, RValue* cell, const RValue* value) {
    const GCRootScope root(holder->EnsureProxy(kind));
    DsCopyIntoFresh(cell, value);
}

void DsStore(DsProxyHolder* holder, int32_t kind, RValue* cell, const RValue* value) {
    if (cell == value) return;
    // The new value may live inside what the old content releases: copy first.
    RValue incoming = MakeUndefined();
    DsStoreFresh(holder, kind, &incoming, value);
    FreeValue(cell);
    *cell = incoming;
}

RValue* DsGrowCells(RValue* cells, int32_t oldCount, int32_t newCount) {
    // The memory manager zero-fills grown bytes: new cells read as the real 0.
    (void)oldCount;
    auto* grown = static_cast<RValue*>(MEM_REALLOC(cells, sizeof(RValue) * static_cast<size_t>(newCount)));
    VERIFY(grown != nullptr || newCount == 0);
    return grown;
}
