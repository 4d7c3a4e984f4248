#include "engine/Files/Object/Object_Scratch.h"

#include <memory>

namespace {

template <typename T>
struct ScratchStack {
    // Pointers stay valid while the stack grows.
    std::vector<std::unique_ptr<std::vector<T>>> lists;
    size_t depth = 0;

    std::vector<T>* take(const std::vector<T>& source) {
        if (depth == lists.size()) lists.push_back(std::make_unique<std::vector<T>>());
        std::vector<T>* list = lists[depth++].get();
        list->assign(source.begin(), source.end());
        return list;
    }
    void give_back() { --depth; }
};

ScratchStack<CInstance*>& instance_stack() {
    static ScratchStack<CInstance*> stack;
    return stack;
}

ScratchStack<int32_t>& index_stack() {
    static ScratchStack<int32_t> stack;
    return stack;
}

}  // namespace

ScratchInstanceList::ScratchInstanceList(const std::vector<CInstance*>& source)
    : m_list(instance_stack().take(source)) {}
ScratchInstanceList::~ScratchInstanceList() { instance_stack().give_back(); }

ScratchIndexList::ScratchIndexList(const std::vector<int32_t>& source) : m_list(index_stack().take(source)) {}
ScratchIndexList::~ScratchIndexList() { index_stack().give_back(); }
