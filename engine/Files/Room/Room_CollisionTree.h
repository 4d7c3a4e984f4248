#pragma once
// The room's R-tree of instance bounding boxes (quadratic split, at most six
// branches a node, minimum fill two) and the instance side of keeping it.
//
// [SECTION] RTree
// [SECTION] Collision tree of the current room

#include <cstdint>
#include <vector>

class CInstance;

// [SECTION] RTree
struct TreeRect {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

class RTree {
public:
    static constexpr int32_t MAX_BRANCHES = 6;
    static constexpr int32_t MIN_FILL = 2;

    struct Node;
    struct Branch {
        TreeRect rect;
        Node* child = nullptr;
        CInstance* data = nullptr;
    };
    struct Node {
        int32_t count = 0;
        int32_t level = -1;
        Branch branches[MAX_BRANCHES];
    };
    // Answer false to stop the search.
    using Visitor = bool (*)(CInstance* inst, void* context);

    explicit RTree(int32_t nodesPerBlock);
    ~RTree();
    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    void Insert(const float min[2], const float max[2], CInstance* inst);
    // True when the instance was not found (nothing changed).
    bool Remove(const TreeRect& rect, CInstance* inst);
    int32_t Search(const float min[2], const float max[2], Visitor visitor, void* context) const;
    static TreeRect CoverOf(const Node* node);
    const Node* Root() const { return m_root; }
    int32_t RootLevel() const { return m_root->level; }
    int32_t BlockCount() const { return static_cast<int32_t>(m_blocks.size()); }

private:
    Node* TakeNode();
    void FreeNode(Node* node);
    // Returns the new node when the node split, else null.
    Node* InsertAt(Node* node, const Branch& branch, int32_t level);
    void InsertBranch(const Branch& branch, int32_t level);
    Node* AddBranch(Node* node, const Branch& branch);
    Node* SplitNode(Node* node, const Branch& branch);
    bool RemoveAt(Node* node, const TreeRect& rect, CInstance* inst, std::vector<Node*>& reinsert);
    int32_t SearchAt(const Node* node, const TreeRect& rect, Visitor visitor, void* context, bool& stop) const;

    int32_t m_nodesPerBlock;
    std::vector<Node*> m_blocks;
    int32_t m_usedInNewest = 0;
    Node* m_freeList = nullptr;
    Node* m_root = nullptr;
    std::vector<Node*> m_reinsert;  // kept so removals reuse its storage
};

bool RectsOverlap(const TreeRect& a, const TreeRect& b);

// [SECTION] Collision tree of the current room
constexpr int32_t COLLISION_TREE_NODES_PER_BLOCK = 1024;

// The tree or null (made on first need).
RTree* GetCollisionTree();
RTree& EnsureCollisionTree();
// A new empty tree.
void ResetCollisionTree();
// No tree at all until the next rebuild or first need.
void DropCollisionTree();
// A new tree holding every tree-relevant active instance of the room;
// clearQueryMarks clears every object's query-relevant flag first.
void RebuildCollisionTree(bool clearQueryMarks);
// Set by collision queries over all instances; cleared by a room reset.
void SetAllInstancesCollisionRelevant(bool relevant);
bool AllInstancesCollisionRelevant();

// The instance's box as a tree rectangle (min and max per axis).
TreeRect InstanceTreeRect(const CInstance* inst);
// In the tree with its current box when it is tree-relevant.
void CollisionTreeAddInstance(CInstance* inst);
// Moves the instance from its old box to its current one.
void CollisionTreeUpdateInstance(CInstance* inst, const TreeRect& oldBox);
void CollisionTreeRemoveInstance(CInstance* inst);
