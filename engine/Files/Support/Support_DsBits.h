#pragma once
// A set of indices below a fixed bound, kept as a tree of 64-bit words: one
// bit per index at the bottom, one bit per non-empty word on each level
// above. The lowest member and the highest member below an index take a
// few word steps at any size (six levels cover 2^32 indices). The owner
// supplies the zeroed storage, so it decides how memory is taken.

#include <bit>
#include <cstddef>
#include <cstdint>

class DsBitIndex {
public:
    // Words of storage for a bound (all levels).
    static size_t WordsFor(uint32_t bound) {
        size_t total = 0;
        size_t words = BottomWords(bound);
        for (;;) {
            total += words;
            if (words <= 1) return total;
            words = (words + 63) / 64;
        }
    }

    // words: WordsFor(bound) zeroed words, kept by the owner.
    void Attach(uint64_t* words, uint32_t bound) {
        m_words = words;
        m_bound = bound;
        m_levels = 0;
        size_t offset = 0;
        size_t count = BottomWords(bound);
        for (;;) {
            m_offset[m_levels++] = static_cast<uint32_t>(offset);
            offset += count;
            if (count <= 1) break;
            count = (count + 63) / 64;
        }
        m_offset[m_levels] = static_cast<uint32_t>(offset);
    }

    uint64_t* Words() const { return m_words; }
    uint32_t Bound() const { return m_bound; }

    bool Test(uint32_t i) const { return ((m_words[i >> 6] >> (i & 63)) & 1) != 0; }

    void Set(uint32_t i) {
        for (uint32_t level = 0; level < m_levels; ++level, i >>= 6) {
            uint64_t& word = m_words[m_offset[level] + (i >> 6)];
            const bool wasEmpty = word == 0;
            word |= uint64_t{1} << (i & 63);
            if (!wasEmpty) return;
        }
    }

    void Reset(uint32_t i) {
        for (uint32_t level = 0; level < m_levels; ++level, i >>= 6) {
            uint64_t& word = m_words[m_offset[level] + (i >> 6)];
            word &= ~(uint64_t{1} << (i & 63));
            if (word != 0) return;
        }
    }

    // The lowest member, or -1.
    int64_t First() const {
        if (m_levels == 0) return -1;
        uint64_t i = 0;
        for (uint32_t level = m_levels; level-- > 0;) {
            const uint64_t word = m_words[m_offset[level] + i];
            if (word == 0) return -1;
            i = (i << 6) | static_cast<uint64_t>(std::countr_zero(word));
        }
        return static_cast<int64_t>(i);
    }

    // The highest member below i (i < the bound), or -1.
    int64_t LastBelow(uint32_t index) const {
        uint64_t i = index;
        for (uint32_t level = 0; level < m_levels; ++level, i >>= 6) {
            const uint64_t below = (uint64_t{1} << (i & 63)) - 1;
            const uint64_t word = m_words[m_offset[level] + (i >> 6)] & below;
            if (word == 0) continue;
            // Found on this level: go down along the highest bits.
            uint64_t j = ((i >> 6) << 6) | static_cast<uint64_t>(63 - std::countl_zero(word));
            while (level-- > 0) j = (j << 6) | static_cast<uint64_t>(63 - std::countl_zero(m_words[m_offset[level] + j]));
            return static_cast<int64_t>(j);
        }
        return -1;
    }

private:
    static size_t BottomWords(uint32_t bound) { return bound == 0 ? 1 : (static_cast<size_t>(bound) + 63) / 64; }

    uint64_t* m_words = nullptr;
    uint32_t m_bound = 0;
    uint32_t m_levels = 0;
    uint32_t m_offset[7] = {};  // where each level starts, then the end
};
