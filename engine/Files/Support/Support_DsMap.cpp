#include "engine/Files/Support/Support_DsMap.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Platform/MemoryManager.h"
#include "host/verify.h"

uint32_t DsKeyHash(const RValue& key) {
    switch (KindOf(key)) {
    case VALUE_REAL:
        return Crc32Buffer(&key.real, sizeof key.real);
    case VALUE_STRING:
        if (key.str == nullptr || key.str->text == nullptr) return 0xFFFFFFFFu;
        return Crc32String(key.str->text);
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_VEC3:
    case VALUE_OBJECT:
    case VALUE_VEC4:
    case VALUE_VEC44:
    case VALUE_ACCESSOR:
        // The reference itself: equal contents are still different keys.
        return Crc32Buffer(&key.bits, sizeof key.bits);
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
        return 0;
    default: {
        // int32 5, int64 5 and the real 5 must meet in one bucket.
        const double d = ValueToReal(key);
        return Crc32Buffer(&d, sizeof d);
    }
    }
}

CDS_Map::CDS_Map(int32_t bucketCount)
    : m_mask(static_cast<uint32_t>(bucketCount >= 1 ? bucketCount : DS_MAP_DEFAULT_BUCKETS) - 1) {
    // Maps are made under DsLock, so the table is built once even when a
    // worker makes the first map.
    Crc32InitTable();
}

CDS_Map::~CDS_Map() {
    Clear();
    MemFree(m_buckets);
    m_buckets = nullptr;
    DetachProxy();
}

void CDS_Map::EnsureBuckets() {
    if (m_buckets != nullptr) return;
    m_buckets = static_cast<Bucket*>(MEM_ALLOC_ZERO(sizeof(Bucket) * (static_cast<size_t>(m_mask) + 1)));
    if (m_buckets != nullptr) return;
    // A bucket count the memory manager refuses leaves a working map of one bucket.
    m_mask = 0;
    m_buckets = static_cast<Bucket*>(MEM_ALLOC_ZERO(sizeof(Bucket)));
    VERIFY(m_buckets != nullptr);
}

DsMapNode* CDS_Map::FindHashed(const RValue* key, uint32_t hash) const {
    if (m_buckets == nullptr) return nullptr;
    for (DsMapNode* n = m_buckets[hash & m_mask].first; n != nullptr; n = n->next)
        if (n->hash == hash && DsCompare(n->key, *key) == 0) return n;
    return nullptr;
}

DsMapNode* CDS_Map::Find(const RValue* key) const { return FindHashed(key, DsKeyHash(*key)); }

DsMapNode* CDS_Map::Append(const RValue* key, const RValue* value, uint32_t hash) {
    EnsureBuckets();
    auto* node = static_cast<DsMapNode*>(MEM_ALLOC(sizeof(DsMapNode)));
    VERIFY(node != nullptr);
    node->hash = hash;
    DsStoreFresh(this, DS_KIND_MAP, &node->key, key);
    DsStoreFresh(this, DS_KIND_MAP, &node->value, value);
    Bucket& bucket = m_buckets[hash & m_mask];
    node->next = nullptr;
    node->previous = bucket.last;
    if (bucket.last != nullptr)
        bucket.last->next = node;
    else
        bucket.first = node;
    bucket.last = node;
    ++m_count;
    return node;
}

bool CDS_Map::Add(const RValue* key, const RValue* value) {
    const uint32_t hash = DsKeyHash(*key);
    if (FindHashed(key, hash) != nullptr) return false;
    Append(key, value, hash);
    return true;
}

void CDS_Map::AppendUnchecked(const RValue* key, const RValue* value) { Append(key, value, DsKeyHash(*key)); }

void CDS_Map::Set(const RValue* key, const RValue* value, RValue* outValue) {
    const uint32_t kind = KindOf(*key);
    if (kind == VALUE_VEC3 || kind == VALUE_VEC4 || kind == VALUE_VEC44 || kind == VALUE_ACCESSOR ||
        kind == VALUE_NULL || kind > VALUE_BOOL)
        ReportRuntimeErrorText("Illegal key type for ds_map");
    const uint32_t hash = DsKeyHash(*key);
    if (DsMapNode* node = FindHashed(key, hash)) {
        if (outValue != nullptr) CopyValue(outValue, &node->value);
        // The key cell takes the kind it was set through (real 5 -> int32 5).
        DsStore(this, DS_KIND_MAP, &node->key, key);
        DsStore(this, DS_KIND_MAP, &node->value, value);
        return;
    }
    if (outValue != nullptr) CopyValue(outValue, value);
    Append(key, value, hash);
}

bool CDS_Map::Replace(const RValue* key, const RValue* value) {
    const uint32_t hash = DsKeyHash(*key);
    if (DsMapNode* node = FindHashed(key, hash)) {
        DsStore(this, DS_KIND_MAP, &node->value, value);
        return true;
    }
    Append(key, value, hash);
    return false;
}

void CDS_Map::Delete(const RValue* key) {
    DsMapNode* node = Find(key);
    if (node == nullptr) return;
    Bucket& bucket = m_buckets[node->hash & m_mask];
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        bucket.first = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    else
        bucket.last = node->previous;
    FreeValue(&node->key);
    FreeValue(&node->value);
    MemFree(node);
    --m_count;
}

DsMapNode* CDS_Map::FirstNode() const {
    if (m_buckets == nullptr || m_count == 0) return nullptr;
    for (uint32_t b = 0; b <= m_mask; ++b)
        if (m_buckets[b].first != nullptr) return m_buckets[b].first;
    return nullptr;
}

DsMapNode* CDS_Map::NextNode(const DsMapNode* node) const {
    if (node->next != nullptr) return node->next;
    for (uint32_t b = (node->hash & m_mask) + 1; b <= m_mask && b != 0; ++b)
        if (m_buckets[b].first != nullptr) return m_buckets[b].first;
    return nullptr;
}

DsMapNode* CDS_Map::LastNode() const {
    if (m_buckets == nullptr || m_count == 0) return nullptr;
    for (uint32_t b = m_mask + 1; b-- > 0;)
        if (m_buckets[b].last != nullptr) return m_buckets[b].last;
    return nullptr;
}

DsMapNode* CDS_Map::PreviousNode(const DsMapNode* node) const {
    if (node->previous != nullptr) return node->previous;
    for (uint32_t b = node->hash & m_mask; b-- > 0;)
        if (m_buckets[b].last != nullptr) return m_buckets[b].last;
    return nullptr;
}

const RValue* CDS_Map::FirstKey() const {
    const DsMapNode* n = FirstNode();
    return n != nullptr ? &n->key : nullptr;
}

const RValue* CDS_Map::LastKey() const {
    const DsMapNode* n = LastNode();
    return n != nullptr ? &n->key : nullptr;
}

// Both walk from the start comparing by value, not by hash: scripts may
// name a key by any value that compares equal to it.
const RValue* CDS_Map::NextKey(const RValue* key) const {
    for (const DsMapNode* n = FirstNode(); n != nullptr; n = NextNode(n)) {
        if (DsCompare(*key, n->key) != 0) continue;
        const DsMapNode* next = NextNode(n);
        return next != nullptr ? &next->key : nullptr;
    }
    return nullptr;
}

const RValue* CDS_Map::PreviousKey(const RValue* key) const {
    for (const DsMapNode* n = FirstNode(); n != nullptr; n = NextNode(n)) {
        if (DsCompare(*key, n->key) != 0) continue;
        const DsMapNode* previous = PreviousNode(n);
        return previous != nullptr ? &previous->key : nullptr;
    }
    return nullptr;
}

void CDS_Map::FreeEntries(bool destroyChildren) {
    if (m_buckets == nullptr) return;
    for (uint32_t b = 0; b <= m_mask; ++b) {
        DsMapNode* n = m_buckets[b].first;
        while (n != nullptr) {
            DsMapNode* next = n->next;
            if (destroyChildren && (n->value.kind & DS_MARKS) != 0) DsDestroyOwnedChild(&n->value);
            FreeValue(&n->key);
            FreeValue(&n->value);
            MemFree(n);
            n = next;
        }
        m_buckets[b].first = nullptr;
        m_buckets[b].last = nullptr;
    }
    m_count = 0;
}

void CDS_Map::Clear() {
    DsLockGuard lock;
    ++m_destroyGuard;
    FreeEntries(true);
    --m_destroyGuard;
    DetachProxy();
}

void CDS_Map::CopyFrom(const CDS_Map* other) {
    if (other == this || other == nullptr) return;
    FreeEntries(false);
    if (other->Proxy() != nullptr) EnsureProxy(DS_KIND_MAP);
    for (const DsMapNode* n = other->FirstNode(); n != nullptr; n = other->NextNode(n))
        Append(&n->key, &n->value, DsKeyHash(n->key));
}

bool CDS_Map::AddStringKey(const char* keyText, double real, const char* text) {
    Value key = Value::string(keyText != nullptr ? keyText : "");
    const uint32_t hash = DsKeyHash(key.raw());
    if (FindHashed(&key.raw(), hash) != nullptr) return false;
    Value value = text != nullptr ? Value::string(text) : Value::real(real);
    Append(&key.raw(), &value.raw(), hash);
    return true;
}
