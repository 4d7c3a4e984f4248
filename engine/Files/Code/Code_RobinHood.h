#pragma once
// One open-addressing hash table with Robin Hood probing for every map the
// collected objects and the collector keep: member maps (identifier to value
// cell), pointer sets (remembered sets, the global container) and others.
//
// Capacity is a power of two; growth doubles it when an insertion finds the
// used count above 60% of the capacity. Entries carry their hash, with 0
// marking an empty entry. Lookups compare the stored hash first and then the
// key itself, so two keys with one hash never stand for each other. Removal
// shifts the following entries back, so no tombstones are left behind.
// Storage comes from the memory manager and only on the first insertion.

#include "engine/Platform/MemoryManager.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

// Traits: static int32_t Hash(const Key&) (any value; bit 31 is cleared
// here), static bool Equal(const Key&, const Key&).
template <class Key, class Value, class Traits>
class RobinHoodMap {
    static_assert(std::is_trivially_copyable_v<Key> && std::is_trivially_copyable_v<Value>);

public:
    struct Entry {
        Value value;
        Key key;
        int32_t hash;  // 0: empty
    };
    // Called on an entry whose value is replaced or removed.
    using ReplaceHook = void (*)(Entry& old);

    RobinHoodMap() = default;
    explicit RobinHoodMap(int32_t initialCapacity) : m_firstCapacity(initialCapacity) {}
    RobinHoodMap(const RobinHoodMap&) = delete;
    RobinHoodMap& operator=(const RobinHoodMap&) = delete;
    ~RobinHoodMap() { MemFree(m_entries); }

    void SetReplaceHook(ReplaceHook hook) { m_replaceHook = hook; }

    int32_t Capacity() const { return m_capacity; }
    int32_t Used() const { return m_used; }
    int32_t Threshold() const { return m_threshold; }
    bool Empty() const { return m_used == 0; }

    static int32_t HashOf(const Key& key) {
        const int32_t h = static_cast<int32_t>(static_cast<uint32_t>(Traits::Hash(key)) & 0x7FFFFFFFu);
        return h != 0 ? h : 1;  // 0 marks an empty entry
    }

    // The value stored under key, or null.
    Value* Find(const Key& key) {
        Entry* e = FindEntry(key);
        return e != nullptr ? &e->value : nullptr;
    }
    const Value* Find(const Key& key) const { return const_cast<RobinHoodMap*>(this)->Find(key); }
    bool Contains(const Key& key) const { return Find(key) != nullptr; }

    // Stores value under key; an entry already present has its value replaced
    // (through the hook) and the used count stays. True when the key is new.
    bool Insert(const Key& key, const Value& value) {
        if (m_entries == nullptr) Rebuild(m_firstCapacity);
        if (m_used > m_threshold) Rebuild(m_capacity * 2);
        ++m_used;
        Entry carried{value, key, HashOf(key)};
        int32_t p = carried.hash & m_mask;
        int32_t d = 0;
        while (m_entries[p].hash != 0) {
            Entry& here = m_entries[p];
            const int32_t hereDistance = (p + m_capacity - (here.hash & m_mask)) & m_mask;
            if (hereDistance < d) {
                Entry evicted = here;
                here = carried;
                carried = evicted;
                d = hereDistance;
            } else if (hereDistance == d && here.hash == carried.hash && Traits::Equal(here.key, carried.key)) {
                if (m_replaceHook != nullptr) m_replaceHook(here);
                here.value = carried.value;
                --m_used;
                return false;
            }
            p = (p + 1) & m_mask;
            ++d;
        }
        m_entries[p] = carried;
        return true;
    }

    // The value under key, inserted as `fresh` when missing.
    Value& FindOrInsert(const Key& key, const Value& fresh) {
        if (Value* found = Find(key)) return *found;
        Insert(key, fresh);
        return *Find(key);
    }

    bool Remove(const Key& key) {
        Entry* e = FindEntry(key);
        if (e == nullptr) return false;
        if (m_replaceHook != nullptr) m_replaceHook(*e);
        int32_t p = static_cast<int32_t>(e - m_entries);
        for (;;) {
            const int32_t next = (p + 1) & m_mask;
            Entry& n = m_entries[next];
            if (n.hash == 0 || (n.hash & m_mask) == next) break;  // empty, or at its home
            m_entries[p] = n;
            p = next;
        }
        m_entries[p].hash = 0;
        --m_used;
        return true;
    }

    // Every entry emptied; the capacity stays.
    void Clear() {
        if (m_entries != nullptr) std::memset(static_cast<void*>(m_entries), 0, sizeof(Entry) * m_capacity);
        m_used = 0;
    }

    // Storage given back; the next insertion starts again at the first capacity.
    void Release() {
        MemFree(m_entries);
        m_entries = nullptr;
        m_capacity = m_used = m_threshold = 0;
        m_mask = 0;
    }

    // Re-inserts every entry into a table of newCapacity (a power of two,
    // large enough for the used count).
    void Rebuild(int32_t newCapacity) {
        Entry* old = m_entries;
        const int32_t oldCapacity = m_capacity;
        m_entries = static_cast<Entry*>(MEM_ALLOC_ZERO(sizeof(Entry) * static_cast<size_t>(newCapacity)));
        m_capacity = newCapacity;
        m_mask = newCapacity - 1;
        m_threshold = static_cast<int32_t>(static_cast<float>(newCapacity) * 0.6f);
        m_used = 0;
        for (int32_t i = 0; i < oldCapacity; ++i)
            if (old[i].hash > 0) Place(old[i]);
        MemFree(old);
    }

    // The next power of two not below max(minimum, int(used x 1.6666666)).
    int32_t CompactCapacity(int32_t minimum) const {
        int32_t want = static_cast<int32_t>(static_cast<double>(m_used) * 1.6666666);
        if (want < minimum) want = minimum;
        int32_t c = 1;
        while (c < want) c *= 2;
        return c;
    }

    // Visits every occupied entry; fn may not insert or remove.
    template <class Fn>
    void ForEach(Fn&& fn) {
        for (int32_t i = 0; i < m_capacity; ++i)
            if (m_entries[i].hash != 0) fn(m_entries[i]);
    }
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (int32_t i = 0; i < m_capacity; ++i)
            if (m_entries[i].hash != 0) fn(static_cast<const Entry&>(m_entries[i]));
    }

    // Raw access for walks in entry order (the slot index i of 0..Capacity-1).
    Entry* EntryAt(int32_t i) { return m_entries[i].hash != 0 ? &m_entries[i] : nullptr; }
    // Where the entries are, without reading them (a walk fetches them ahead).
    const Entry* EntryStorage() const { return m_entries; }

private:
    Entry* FindEntry(const Key& key) {
        if (m_used == 0) return nullptr;
        const int32_t h = HashOf(key);
        int32_t p = h & m_mask;
        for (int32_t d = 0;; ++d) {
            Entry& e = m_entries[p];
            if (e.hash == 0) return nullptr;
            if (((p + m_capacity - (e.hash & m_mask)) & m_mask) < d) return nullptr;  // would have been placed here
            if (e.hash == h && Traits::Equal(e.key, key)) return &e;
            p = (p + 1) & m_mask;
        }
    }

    // Insertion of a key known to be absent (rehashing).
    void Place(Entry carried) {
        ++m_used;
        int32_t p = carried.hash & m_mask;
        int32_t d = 0;
        while (m_entries[p].hash != 0) {
            const int32_t hereDistance = (p + m_capacity - (m_entries[p].hash & m_mask)) & m_mask;
            if (hereDistance < d) {
                Entry evicted = m_entries[p];
                m_entries[p] = carried;
                carried = evicted;
                d = hereDistance;
            }
            p = (p + 1) & m_mask;
            ++d;
        }
        m_entries[p] = carried;
    }

    Entry* m_entries = nullptr;
    int32_t m_capacity = 0;
    int32_t m_used = 0;
    int32_t m_mask = 0;
    int32_t m_threshold = 0;
    int32_t m_firstCapacity = 8;
    ReplaceHook m_replaceHook = nullptr;
};

// Keys that are small integers (variable identifiers, indices).
struct IntKeyTraits {
    // 1 - key x 0x61C8864F, modulo 2^32.
    static int32_t Hash(int32_t key) { return static_cast<int32_t>(1u - static_cast<uint32_t>(key) * 0x61C8864Fu); }
    static bool Equal(int32_t a, int32_t b) { return a == b; }
};

// Keys that are object addresses.
struct PointerKeyTraits {
    static int32_t Hash(const void* p) {
        return static_cast<int32_t>(static_cast<uint32_t>((reinterpret_cast<uintptr_t>(p) >> 6) * 7 + 1));
    }
    static bool Equal(const void* a, const void* b) { return a == b; }
};

inline int32_t HashIntKey(int32_t key) { return RobinHoodMap<int32_t, int32_t, IntKeyTraits>::HashOf(key); }
inline int32_t HashIntKey2(int32_t key) { return HashIntKey(key); }
inline bool IntEquals(int32_t a, int32_t b) { return a == b; }
inline bool PointerEquals(const void* a, const void* b) { return a == b; }
