#pragma once
// CDS_Map: key/value cells ordered by bucket. A key's bucket is its CRC-32
// register AND the mask, which never changes; iteration goes bucket by
// bucket from 0 and, within a bucket, in insertion order, so the order is
// part of every stored and sent map.
//
// Behind that order: every node sits on one list in iteration order, and a
// map that outgrows a few entries gets a lookup table keyed by the hash
// (grown as the map grows) and a per-bucket directory of last nodes, so a
// lookup, an add, a delete and a walk step cost the same at any size while
// a small map costs its nodes and nothing more.

#include "engine/Files/Support/Support_DsBits.h"
#include "engine/Files/Support/Support_DsCommon.h"

#include <cstdint>

constexpr int32_t DS_MAP_DEFAULT_BUCKETS = 256;

struct DsMapNode {
    DsMapNode* previous;  // iteration order, across buckets
    DsMapNode* next;
    DsMapNode* chain;     // the next node of the same lookup slot
    uint32_t hash;
    RValue key;
    RValue value;
};

// The key hash: the CRC-32 register (no final inversion) over the key's
// bytes by kind; other kinds as their real value; undefined hashes to 0.
uint32_t DsKeyHash(const RValue& key);

class CDS_Map : public DsProxyHolder {
public:
    // bucketCount is meant to be a power of two.
    explicit CDS_Map(int32_t bucketCount = DS_MAP_DEFAULT_BUCKETS);
    // Clear (owned children destroyed), then everything is freed.
    ~CDS_Map();
    CDS_Map(const CDS_Map&) = delete;
    CDS_Map& operator=(const CDS_Map&) = delete;

    // False, with nothing changed, when the key is present.
    bool Add(const RValue* key, const RValue* value);
    // For a new empty map about to get count entries (a few): they are made
    // side by side in one block, which the walks that print a map read
    // quickly. Ignored otherwise.
    void Reserve(int32_t count);
    // The block of reserved entries and its length (null, 0 when none).
    const DsMapNode* ReservedBlock(int32_t* outCount) const {
        *outCount = m_reservedUsed;
        return m_reserved;
    }
    // Add giving the new entry; null when the key is present.
    DsMapNode* AddEntry(const RValue* key, const RValue* value);
    // Overwrites the value of an entry of this map.
    void StoreValue(DsMapNode* node, const RValue* value) { DsStore(this, DS_KIND_MAP, &node->value, value); }
    // Add or overwrite (the key cell too). Some key kinds raise an error.
    // outValue receives the previous value, or value when the key was new.
    void Set(const RValue* key, const RValue* value, RValue* outValue);
    // True when an existing value was overwritten; false when added.
    bool Replace(const RValue* key, const RValue* value);
    DsMapNode* Find(const RValue* key) const;
    void Delete(const RValue* key);

    // Keys in iteration order; null when there is none.
    const RValue* FirstKey() const;
    const RValue* LastKey() const;
    const RValue* NextKey(const RValue* key) const;
    const RValue* PreviousKey(const RValue* key) const;

    // Owned children destroyed.
    void Clear();
    // Owned children are shared with other afterwards.
    void CopyFrom(const CDS_Map* other);
    int32_t Size() const { return m_count; }

    // key text -> text when given, else the real; false when the key exists.
    bool AddStringKey(const char* keyText, double real, const char* text);
    // Appends without looking for the key (the old text form does this).
    void AppendUnchecked(const RValue* key, const RValue* value);

    // Iteration: first node, then NextNode until null.
    DsMapNode* FirstNode() const { return m_first; }
    DsMapNode* NextNode(const DsMapNode* node) const { return node->next; }
    DsMapNode* LastNode() const { return m_last; }
    DsMapNode* PreviousNode(const DsMapNode* node) const { return node->previous; }
    uint32_t Mask() const { return m_mask; }
    // Never the same for two maps of one run, so a handle kept across frames
    // can tell its map from a later one in the same slot.
    uint64_t Serial() const { return m_serial; }

    uint32_t m_destroyGuard = 0;

private:
    struct Directory;
    DsMapNode* FindHashed(const RValue* key, uint32_t hash) const;
    // The first entry in iteration order whose key compares equal; null when none.
    const DsMapNode* FindByValue(const RValue* key) const;
    // The entry a walk step from key starts at; null when none.
    const DsMapNode* WalkPlace(const RValue* key) const;
    // Remembers node as the walk's place and gives its key.
    const RValue* HandOut(const DsMapNode* node) const;
    DsMapNode* Append(const RValue* key, const RValue* value, uint32_t hash);
    // The lookup table and directory an add of one more entry needs.
    void PrepareForAdd();
    void RebuildSlots(uint32_t bits);
    void LinkInOrder(DsMapNode* node);
    void Unlink(DsMapNode* node);
    uint32_t SlotOf(uint32_t hash) const { return (hash * 0x9E3779B1u) >> (32 - m_slotBits); }
    void FreeNode(DsMapNode* node);
    // Frees every node; with destroyChildren the owned children go first.
    void FreeEntries(bool destroyChildren);

    DsMapNode* m_first = nullptr;
    DsMapNode* m_last = nullptr;
    DsMapNode** m_slots = nullptr;    // lookup chains, 2^m_slotBits of them; null while small
    Directory* m_directory = nullptr; // each bucket's last node; null while small
    mutable const DsMapNode* m_walked = nullptr;  // the node whose key a walk handed out last
    DsMapNode* m_reserved = nullptr;  // Reserve's block; its nodes are not freed one by one
    int32_t m_reservedCount = 0;
    int32_t m_reservedUsed = 0;
    uint64_t m_serial;
    uint32_t m_mask;
    uint32_t m_slotBits = 0;
    int32_t m_count = 0;
    bool m_directoryRefused = false;
};
