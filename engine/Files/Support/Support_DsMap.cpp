#include "engine/Files/Support/Support_DsMap.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Platform/MemoryManager.h"
#include "host/verify.h"

#include <atomic>
#include <new>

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

namespace {

// Maps are made on worker threads too (HTTP answers).
uint64_t next_map_serial() {
    static std::atomic<uint64_t> s_serial{0};
    return ++s_serial;
}

// Up to this many entries a map is one list: a lookup walks it comparing
// hashes, an add walks back from its end to the key's bucket.
constexpr int32_t SMALL_MAP = 16;
// From this many entries an add finds its place through the bucket
// directory; below it the walk back is shorter than making the directory
// (a block as large as the bucket count) would take.
constexpr int32_t DIRECTORY_MAP = 64;

// Keys are usually given as the very string the map holds (a literal, a key
// a walk handed back): that is equal without reading either text.
bool same_key(const RValue& held, const RValue& key) {
    if (KindOf(held) == VALUE_STRING && KindOf(key) == VALUE_STRING && held.str == key.str) return true;
    return DsCompare(held, key) == 0;
}

uint32_t bits_for(int32_t count) {
    uint32_t bits = 5;
    while ((int64_t{1} << bits) < count) ++bits;
    return bits;
}

}  // namespace

// The last node of each bucket, and which buckets hold one, in one block.
struct CDS_Map::Directory {
    DsBitIndex filled;
    DsMapNode** tails;

    static Directory* Make(uint32_t buckets) {
        const size_t words = DsBitIndex::WordsFor(buckets);
        const size_t bytes = sizeof(Directory) + sizeof(DsMapNode*) * buckets + sizeof(uint64_t) * words;
        auto* block = static_cast<unsigned char*>(MEM_ALLOC_ZERO(bytes));
        if (block == nullptr) return nullptr;
        auto* d = new (block) Directory();
        d->tails = reinterpret_cast<DsMapNode**>(block + sizeof(Directory));
        d->filled.Attach(reinterpret_cast<uint64_t*>(d->tails + buckets), buckets);
        return d;
    }
};

CDS_Map::CDS_Map(int32_t bucketCount)
    : m_serial(next_map_serial()),
      m_mask(static_cast<uint32_t>(bucketCount >= 1 ? bucketCount : DS_MAP_DEFAULT_BUCKETS) - 1) {
    // Maps are made under DsLock, so the table is built once even when a
    // worker makes the first map.
    Crc32InitTable();
}

CDS_Map::~CDS_Map() {
    Clear();
    DetachProxy();
}

DsMapNode* CDS_Map::FindHashed(const RValue* key, uint32_t hash) const {
    if (m_slots == nullptr) {
        for (DsMapNode* n = m_first; n != nullptr; n = n->next)
            if (n->hash == hash && same_key(n->key, *key)) return n;
        return nullptr;
    }
    // A chain holds nodes of one hash newest first: the last match is the
    // one its bucket met first.
    DsMapNode* match = nullptr;
    for (DsMapNode* n = m_slots[SlotOf(hash)]; n != nullptr; n = n->chain)
        if (n->hash == hash && same_key(n->key, *key)) match = n;
    return match;
}

DsMapNode* CDS_Map::Find(const RValue* key) const { return FindHashed(key, DsKeyHash(*key)); }

const DsMapNode* CDS_Map::FindByValue(const RValue* key) const {
    for (const DsMapNode* n = m_first; n != nullptr; n = n->next)
        if (DsCompare(*key, n->key) == 0) return n;
    return nullptr;
}

void CDS_Map::RebuildSlots(uint32_t bits) {
    auto* slots = static_cast<DsMapNode**>(MEM_ALLOC_ZERO(sizeof(DsMapNode*) << bits));
    VERIFY(slots != nullptr);
    MemFree(m_slots);
    m_slots = slots;
    m_slotBits = bits;
    for (DsMapNode* n = m_first; n != nullptr; n = n->next) {
        DsMapNode*& head = m_slots[SlotOf(n->hash)];
        n->chain = head;
        head = n;
    }
}

// Everything allocated before the node is linked, so a refused allocation
// leaves the map as it was.
void CDS_Map::PrepareForAdd() {
    if (m_count < SMALL_MAP) return;
    if (m_slots == nullptr || (int64_t{m_count} >= (int64_t{1} << m_slotBits) && m_slotBits < 31))
        RebuildSlots(bits_for(m_count + 1));
    if (m_count < DIRECTORY_MAP || m_directory != nullptr || m_directoryRefused) return;
    // A bucket count too large to hold a directory for keeps the walk-back
    // add; the memory manager reports the refusal once, not on every add.
    m_directoryRefused = true;
    m_directory = Directory::Make(m_mask + 1);
    if (m_directory == nullptr) return;
    m_directoryRefused = false;
    for (DsMapNode* n = m_first; n != nullptr; n = n->next) {
        m_directory->tails[n->hash & m_mask] = n;
        m_directory->filled.Set(n->hash & m_mask);
    }
}

void CDS_Map::LinkInOrder(DsMapNode* node) {
    const uint32_t bucket = node->hash & m_mask;
    DsMapNode* after = nullptr;
    if (m_directory != nullptr) {
        after = m_directory->tails[bucket];
        if (after == nullptr) {
            const int64_t lower = m_directory->filled.LastBelow(bucket);
            if (lower >= 0) after = m_directory->tails[lower];
            m_directory->filled.Set(bucket);
        }
        m_directory->tails[bucket] = node;
    } else {
        after = m_last;
        while (after != nullptr && (after->hash & m_mask) > bucket) after = after->previous;
    }
    node->previous = after;
    node->next = after != nullptr ? after->next : m_first;
    if (node->next != nullptr)
        node->next->previous = node;
    else
        m_last = node;
    if (after != nullptr)
        after->next = node;
    else
        m_first = node;
    if (m_slots != nullptr) {
        DsMapNode*& head = m_slots[SlotOf(node->hash)];
        node->chain = head;
        head = node;
    } else {
        node->chain = nullptr;
    }
}

void CDS_Map::Unlink(DsMapNode* node) {
    if (m_walked == node) m_walked = nullptr;
    const uint32_t bucket = node->hash & m_mask;
    if (m_directory != nullptr && m_directory->tails[bucket] == node) {
        DsMapNode* previous = node->previous;
        if (previous != nullptr && (previous->hash & m_mask) == bucket) {
            m_directory->tails[bucket] = previous;
        } else {
            m_directory->tails[bucket] = nullptr;
            m_directory->filled.Reset(bucket);
        }
    }
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        m_first = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    else
        m_last = node->previous;
    if (m_slots != nullptr) {
        DsMapNode** link = &m_slots[SlotOf(node->hash)];
        while (*link != node) link = &(*link)->chain;
        *link = node->chain;
    }
}

DsMapNode* CDS_Map::Append(const RValue* key, const RValue* value, uint32_t hash) {
    PrepareForAdd();
    DsMapNode* node = nullptr;
    if (m_reservedUsed < m_reservedCount) {
        node = &m_reserved[m_reservedUsed++];
    } else {
        node = static_cast<DsMapNode*>(MEM_ALLOC(sizeof(DsMapNode)));
        VERIFY(node != nullptr);
    }
    node->hash = hash;
    DsStoreFresh(this, DS_KIND_MAP, &node->key, key);
    DsStoreFresh(this, DS_KIND_MAP, &node->value, value);
    LinkInOrder(node);
    ++m_count;
    return node;
}

bool CDS_Map::Add(const RValue* key, const RValue* value) { return AddEntry(key, value) != nullptr; }

void CDS_Map::Reserve(int32_t count) {
    if (m_count != 0 || m_reserved != nullptr || count < 2 || count > SMALL_MAP) return;
    m_reserved = static_cast<DsMapNode*>(MEM_ALLOC(sizeof(DsMapNode) * static_cast<size_t>(count)));
    m_reservedCount = m_reserved != nullptr ? count : 0;
}

// Reserved nodes go with their block when the map is emptied.
void CDS_Map::FreeNode(DsMapNode* node) {
    if (node >= m_reserved && node < m_reserved + m_reservedCount) return;
    MemFree(node);
}

DsMapNode* CDS_Map::AddEntry(const RValue* key, const RValue* value) {
    const uint32_t hash = DsKeyHash(*key);
    if (FindHashed(key, hash) != nullptr) return nullptr;
    return Append(key, value, hash);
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
    Unlink(node);
    FreeValue(&node->key);
    FreeValue(&node->value);
    FreeNode(node);
    --m_count;
}

const RValue* CDS_Map::HandOut(const DsMapNode* node) const {
    m_walked = node;
    return node != nullptr ? &node->key : nullptr;
}

const RValue* CDS_Map::FirstKey() const { return HandOut(m_first); }

const RValue* CDS_Map::LastKey() const { return HandOut(m_last); }

// A walk names its place by the key it was given, so the key's own entry is
// found: the one the walk handed out last when the key is that very value,
// else by hash. A map holding both 5 and "5" walks past each once. A key
// that is not there by hash is looked for by value, as scripts may name a
// key by any value that compares equal to it.
const DsMapNode* CDS_Map::WalkPlace(const RValue* key) const {
    if (m_walked != nullptr && m_walked->key.kind == key->kind && m_walked->key.bits == key->bits &&
        same_key(m_walked->key, *key))
        return m_walked;
    const DsMapNode* n = Find(key);
    return n != nullptr ? n : FindByValue(key);
}

const RValue* CDS_Map::NextKey(const RValue* key) const {
    const DsMapNode* n = WalkPlace(key);
    return HandOut(n != nullptr ? n->next : nullptr);
}

const RValue* CDS_Map::PreviousKey(const RValue* key) const {
    const DsMapNode* n = WalkPlace(key);
    return HandOut(n != nullptr ? n->previous : nullptr);
}

void CDS_Map::FreeEntries(bool destroyChildren) {
    DsMapNode* n = m_first;
    while (n != nullptr) {
        DsMapNode* next = n->next;
        if (destroyChildren && (n->value.kind & DS_MARKS) != 0) DsDestroyOwnedChild(&n->value);
        FreeValue(&n->key);
        FreeValue(&n->value);
        FreeNode(n);
        n = next;
    }
    MemFree(m_reserved);
    m_reserved = nullptr;
    m_reservedCount = 0;
    m_reservedUsed = 0;
    m_first = nullptr;
    m_last = nullptr;
    m_walked = nullptr;
    MemFree(m_slots);
    m_slots = nullptr;
    m_slotBits = 0;
    MemFree(m_directory);
    m_directory = nullptr;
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
