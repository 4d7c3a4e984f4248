#pragma once
// CDS_Map: key/value cells in a fixed-bucket hash table. The bucket array
// never grows; a key's bucket is its CRC-32 register AND the mask, and each
// bucket keeps its entries in insertion order. Iteration goes bucket by
// bucket from 0, so the order is part of every stored and sent map.

#include "engine/Files/Support/Support_DsCommon.h"

#include <cstdint>

constexpr int32_t DS_MAP_DEFAULT_BUCKETS = 256;

struct DsMapNode {
    DsMapNode* previous;
    DsMapNode* next;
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
    // Clear (owned children destroyed), then the buckets are freed.
    ~CDS_Map();
    CDS_Map(const CDS_Map&) = delete;
    CDS_Map& operator=(const CDS_Map&) = delete;

    // False, with nothing changed, when the key is present.
    bool Add(const RValue* key, const RValue* value);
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

    // Owned children destroyed; the buckets stay.
    void Clear();
    // Owned children are shared with other afterwards.
    void CopyFrom(const CDS_Map* other);
    int32_t Size() const { return m_count; }

    // key text -> text when given, else the real; false when the key exists.
    bool AddStringKey(const char* keyText, double real, const char* text);
    // Appends without looking for the key (the old text form does this).
    void AppendUnchecked(const RValue* key, const RValue* value);

    // Iteration: first node, then NextNode until null.
    DsMapNode* FirstNode() const;
    DsMapNode* NextNode(const DsMapNode* node) const;
    DsMapNode* LastNode() const;
    DsMapNode* PreviousNode(const DsMapNode* node) const;
    uint32_t Mask() const { return m_mask; }

    uint32_t m_destroyGuard = 0;

private:
    struct Bucket {
        DsMapNode* first;
        DsMapNode* last;
    };
    void EnsureBuckets();
    DsMapNode* FindHashed(const RValue* key, uint32_t hash) const;
    DsMapNode* Append(const RValue* key, const RValue* value, uint32_t hash);
    // Frees every node; with destroyChildren the owned children go first.
    void FreeEntries(bool destroyChildren);

    Bucket* m_buckets = nullptr;  // made on the first add
    uint32_t m_mask;
    int32_t m_count = 0;
};
