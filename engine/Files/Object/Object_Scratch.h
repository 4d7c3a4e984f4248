#pragma once
// Walks over instance lists take a snapshot first, because events create,
// destroy and re-order instances. The snapshots come from a stack of lists
// that keep their storage, one per nesting level, so a frame allocates
// nothing once the deepest walk has been seen.

#include <cstdint>
#include <vector>

class CInstance;

class ScratchInstanceList {
public:
    explicit ScratchInstanceList(const std::vector<CInstance*>& source);
    ~ScratchInstanceList();
    ScratchInstanceList(const ScratchInstanceList&) = delete;
    ScratchInstanceList& operator=(const ScratchInstanceList&) = delete;

    const std::vector<CInstance*>& list() const { return *m_list; }
    auto begin() const { return m_list->begin(); }
    auto end() const { return m_list->end(); }

private:
    std::vector<CInstance*>* m_list;
};

// The same for event object lists (object indexes).
class ScratchIndexList {
public:
    explicit ScratchIndexList(const std::vector<int32_t>& source);
    ~ScratchIndexList();
    ScratchIndexList(const ScratchIndexList&) = delete;
    ScratchIndexList& operator=(const ScratchIndexList&) = delete;

    auto begin() const { return m_list->begin(); }
    auto end() const { return m_list->end(); }

private:
    std::vector<int32_t>* m_list;
};
