#include "engine/Files/Room/Room_CollisionTree.h"

#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Object/Object_Resource.h"

#include <algorithm>
#include <memory>

// [SECTION] RTree
namespace {

TreeRect union_of(const TreeRect& a, const TreeRect& b) {
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

float area_of(const TreeRect& r) { return (r.maxX - r.minX) * (r.maxY - r.minY); }

void disconnect(RTree::Node* node, int32_t i) {
    node->branches[i] = node->branches[node->count - 1];
    --node->count;
}

}  // namespace

bool RectsOverlap(const TreeRect& a, const TreeRect& b) {
    return !(a.minX > b.maxX || b.minX > a.maxX || a.minY > b.maxY || b.minY > a.maxY);
}

RTree::RTree(int32_t nodesPerBlock) : m_nodesPerBlock(std::max(nodesPerBlock, 1)) {
    m_root = TakeNode();
    m_root->level = 0;
}

RTree::~RTree() {
    // Blocks hold every node; they go without visiting the nodes.
    for (Node* block : m_blocks) delete[] block;
}

RTree::Node* RTree::TakeNode() {
    Node* node = nullptr;
    if (m_freeList != nullptr) {
        node = m_freeList;
        m_freeList = node->branches[0].child;
    } else {
        if (m_blocks.empty() || m_usedInNewest >= m_nodesPerBlock) {
            m_blocks.push_back(new Node[static_cast<size_t>(m_nodesPerBlock)]());
            m_usedInNewest = 0;
        }
        node = &m_blocks.back()[m_usedInNewest++];
    }
    node->count = 0;
    node->level = -1;
    return node;
}

void RTree::FreeNode(Node* node) {
    node->branches[0].child = m_freeList;
    m_freeList = node;
}

TreeRect RTree::CoverOf(const Node* node) {
    TreeRect cover = node->count > 0 ? node->branches[0].rect : TreeRect{};
    for (int32_t i = 1; i < node->count; ++i) cover = union_of(cover, node->branches[i].rect);
    return cover;
}

void RTree::Insert(const float min[2], const float max[2], CInstance* inst) {
    Branch branch;
    branch.rect = {min[0], min[1], max[0], max[1]};
    branch.data = inst;
    InsertBranch(branch, 0);
}

void RTree::InsertBranch(const Branch& branch, int32_t level) {
    Node* split = InsertAt(m_root, branch, level);
    if (split == nullptr) return;
    Node* root = TakeNode();
    root->level = m_root->level + 1;
    root->branches[0] = {CoverOf(m_root), m_root, nullptr};
    root->branches[1] = {CoverOf(split), split, nullptr};
    root->count = 2;
    m_root = root;
}

RTree::Node* RTree::InsertAt(Node* node, const Branch& branch, int32_t level) {
    if (node->level <= level) return AddBranch(node, branch);
    int32_t best = 0;
    float bestGrowth = 0, bestArea = 0;
    for (int32_t i = 0; i < node->count; ++i) {
        const float area = area_of(node->branches[i].rect);
        const float growth = area_of(union_of(node->branches[i].rect, branch.rect)) - area;
        if (i == 0 || growth < bestGrowth || (growth == bestGrowth && area < bestArea)) {
            best = i;
            bestGrowth = growth;
            bestArea = area;
        }
    }
    Branch& chosen = node->branches[best];
    Node* split = InsertAt(chosen.child, branch, level);
    if (split == nullptr) {
        chosen.rect = union_of(chosen.rect, branch.rect);
        return nullptr;
    }
    chosen.rect = CoverOf(chosen.child);
    return AddBranch(node, {CoverOf(split), split, nullptr});
}

RTree::Node* RTree::AddBranch(Node* node, const Branch& branch) {
    if (node->count < MAX_BRANCHES) {
        node->branches[node->count++] = branch;
        return nullptr;
    }
    return SplitNode(node, branch);
}

RTree::Node* RTree::SplitNode(Node* node, const Branch& branch) {
    constexpr int32_t TOTAL = MAX_BRANCHES + 1;
    constexpr int32_t MOST = TOTAL - MIN_FILL;
    Branch buffer[TOTAL];
    std::copy(node->branches, node->branches + MAX_BRANCHES, buffer);
    buffer[MAX_BRANCHES] = branch;
    TreeRect cover = buffer[0].rect;
    for (int32_t i = 1; i < TOTAL; ++i) cover = union_of(cover, buffer[i].rect);
    node->count = 0;

    float areas[TOTAL];
    for (int32_t i = 0; i < TOTAL; ++i) areas[i] = area_of(buffer[i].rect);
    float worst = -area_of(cover) - 1;
    int32_t seedA = 0, seedB = 1;
    for (int32_t a = 0; a < TOTAL - 1; ++a)
        for (int32_t b = a + 1; b < TOTAL; ++b) {
            const float waste = area_of(union_of(buffer[a].rect, buffer[b].rect)) - areas[a] - areas[b];
            if (waste > worst) {
                worst = waste;
                seedA = a;
                seedB = b;
            }
        }
    int32_t group[TOTAL];
    std::fill(group, group + TOTAL, -1);
    TreeRect groupCover[2] = {buffer[seedA].rect, buffer[seedB].rect};
    float groupArea[2] = {areas[seedA], areas[seedB]};
    int32_t groupCount[2] = {1, 1};
    group[seedA] = 0;
    group[seedB] = 1;
    while (groupCount[0] + groupCount[1] < TOTAL && groupCount[0] < MOST && groupCount[1] < MOST) {
        float bestDiff = -1;
        int32_t pick = -1, pickGroup = 0;
        for (int32_t i = 0; i < TOTAL; ++i) {
            if (group[i] >= 0) continue;
            const float growth0 = area_of(union_of(buffer[i].rect, groupCover[0])) - groupArea[0];
            const float growth1 = area_of(union_of(buffer[i].rect, groupCover[1])) - groupArea[1];
            float diff = growth1 - growth0;
            int32_t preferred = 0;
            if (diff < 0) {
                preferred = 1;
                diff = -diff;
            }
            if (diff > bestDiff || (diff == bestDiff && groupCount[preferred] < groupCount[pickGroup])) {
                bestDiff = diff;
                pick = i;
                pickGroup = preferred;
            }
        }
        group[pick] = pickGroup;
        groupCover[pickGroup] = union_of(groupCover[pickGroup], buffer[pick].rect);
        groupArea[pickGroup] = area_of(groupCover[pickGroup]);
        ++groupCount[pickGroup];
    }
    if (groupCount[0] + groupCount[1] < TOTAL) {
        const int32_t rest = groupCount[0] >= MOST ? 1 : 0;
        for (int32_t i = 0; i < TOTAL; ++i)
            if (group[i] < 0) group[i] = rest;
    }
    Node* other = TakeNode();
    other->level = node->level;
    for (int32_t i = 0; i < TOTAL; ++i) {
        Node* target = group[i] == 0 ? node : other;
        target->branches[target->count++] = buffer[i];
    }
    return other;
}

bool RTree::Remove(const TreeRect& rect, CInstance* inst) {
    m_reinsert.clear();
    if (!RemoveAt(m_root, rect, inst, m_reinsert)) return true;
    // Newest first; a re-inserted branch may itself not cause removals, so
    // the list stays as it is while it is walked.
    for (auto it = m_reinsert.rbegin(); it != m_reinsert.rend(); ++it) {
        Node* node = *it;
        for (int32_t i = 0; i < node->count; ++i) InsertBranch(node->branches[i], node->level);
        FreeNode(node);
    }
    m_reinsert.clear();
    if (m_root->count == 1 && m_root->level > 0) {
        Node* old = m_root;
        m_root = old->branches[0].child;
        FreeNode(old);
    }
    return false;
}

bool RTree::RemoveAt(Node* node, const TreeRect& rect, CInstance* inst, std::vector<Node*>& reinsert) {
    if (node->level > 0) {
        for (int32_t i = 0; i < node->count; ++i) {
            Branch& branch = node->branches[i];
            if (!RectsOverlap(branch.rect, rect)) continue;
            if (!RemoveAt(branch.child, rect, inst, reinsert)) continue;
            if (branch.child->count >= MIN_FILL) {
                branch.rect = CoverOf(branch.child);
            } else {
                reinsert.push_back(branch.child);
                disconnect(node, i);
            }
            return true;
        }
        return false;
    }
    for (int32_t i = 0; i < node->count; ++i)
        if (node->branches[i].data == inst) {
            disconnect(node, i);
            return true;
        }
    return false;
}

int32_t RTree::Search(const float min[2], const float max[2], Visitor visitor, void* context) const {
    bool stop = false;
    return SearchAt(m_root, {min[0], min[1], max[0], max[1]}, visitor, context, stop);
}

int32_t RTree::SearchAt(const Node* node, const TreeRect& rect, Visitor visitor, void* context, bool& stop) const {
    int32_t found = 0;
    for (int32_t i = 0; i < node->count && !stop; ++i) {
        const Branch& branch = node->branches[i];
        if (!RectsOverlap(branch.rect, rect)) continue;
        if (node->level > 0) {
            found += SearchAt(branch.child, rect, visitor, context, stop);
        } else {
            ++found;
            if (!visitor(branch.data, context)) stop = true;
        }
    }
    return found;
}

// [SECTION] Collision tree of the current room
namespace {

std::unique_ptr<RTree> g_tree;
bool g_allRelevant = false;

bool tree_eligible(const CInstance* inst) {
    const ObjectResource* object = ObjectTableGet(inst->objectIndex);
    return object != nullptr && (object->flags & OBJECT_FLAG_TREE_ELIGIBLE) != 0;
}

bool collision_relevant(const CInstance* inst) {
    const ObjectResource* object = ObjectTableGet(inst->objectIndex);
    if (object == nullptr) return false;
    return (object->flags & (OBJECT_FLAG_COLLISION | OBJECT_FLAG_TREE)) != 0 ||
           (inst->flags & INSTANCE_FLAG_SOLID) != 0;
}

void remove_from(RTree& tree, CInstance* inst, const TreeRect& box) {
    if (tree.Remove(box, inst)) tree.Remove(RTree::CoverOf(tree.Root()), inst);
}

}  // namespace

RTree* GetCollisionTree() { return g_tree.get(); }

RTree& EnsureCollisionTree() {
    if (!g_tree) g_tree = std::make_unique<RTree>(COLLISION_TREE_NODES_PER_BLOCK);
    return *g_tree;
}

void ResetCollisionTree() {
    g_tree = std::make_unique<RTree>(COLLISION_TREE_NODES_PER_BLOCK);
    for (const auto* list : {&GetInstanceWorld().active, &GetInstanceWorld().inactive})
        for (CInstance* inst : *list) inst->flags &= ~INSTANCE_FLAG_IN_COLLISION_TREE;
}

void RebuildCollisionTree(bool clearQueryMarks) {
    g_tree = std::make_unique<RTree>(COLLISION_TREE_NODES_PER_BLOCK);
    InstanceWorld& world = GetInstanceWorld();
    if (!world.roomExists) return;
    if (clearQueryMarks)
        for (ObjectResource* object : ObjectTableInOrder()) object->flags &= ~OBJECT_FLAG_TREE;
    for (CInstance* inst : world.active) {
        inst->flags &= ~INSTANCE_FLAG_IN_COLLISION_TREE;
        if (!inst->IsExcluded()) CollisionTreeAddInstance(inst);
    }
    for (CInstance* inst : world.inactive) inst->flags &= ~INSTANCE_FLAG_IN_COLLISION_TREE;
}

void SetAllInstancesCollisionRelevant(bool relevant) { g_allRelevant = relevant; }
bool AllInstancesCollisionRelevant() { return g_allRelevant; }

TreeRect InstanceTreeRect(const CInstance* inst) {
    return {std::min(inst->bboxLeft, inst->bboxRight), std::min(inst->bboxTop, inst->bboxBottom),
            std::max(inst->bboxLeft, inst->bboxRight), std::max(inst->bboxTop, inst->bboxBottom)};
}

void CollisionTreeAddInstance(CInstance* inst) {
    EnsureCollisionTree();
    CollisionTreeUpdateInstance(inst, InstanceTreeRect(inst));
}

void CollisionTreeUpdateInstance(CInstance* inst, const TreeRect& oldBox) {
    const bool inTree = (inst->flags & INSTANCE_FLAG_IN_COLLISION_TREE) != 0;
    if (!inTree && inst->IsExcluded()) return;
    if (!tree_eligible(inst)) return;
    if (!collision_relevant(inst) && !g_allRelevant) return;
    RTree& tree = EnsureCollisionTree();
    if (inTree) remove_from(tree, inst, oldBox);
    const TreeRect box = InstanceTreeRect(inst);
    const float min[2] = {box.minX, box.minY};
    const float max[2] = {box.maxX, box.maxY};
    tree.Insert(min, max, inst);
    inst->flags |= INSTANCE_FLAG_IN_COLLISION_TREE;
}

void CollisionTreeRemoveInstance(CInstance* inst) {
    if (g_tree && (inst->flags & INSTANCE_FLAG_IN_COLLISION_TREE) != 0)
        remove_from(*g_tree, inst, InstanceTreeRect(inst));
    inst->flags &= ~INSTANCE_FLAG_IN_COLLISION_TREE;
}

void DropCollisionTree() {
    g_tree.reset();
    for (const auto* list : {&GetInstanceWorld().active, &GetInstanceWorld().inactive})
        for (CInstance* inst : *list) inst->flags &= ~INSTANCE_FLAG_IN_COLLISION_TREE;
}
