// The box tree: what a search finds after inserts and removals, compared
// with a plain walk over the same boxes.
#include "engine/Files/Room/Room_CollisionTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Only used as keys; the tree never looks inside.
CInstance* key(size_t i) { return reinterpret_cast<CInstance*>(static_cast<uintptr_t>((i + 1) * 16)); }

struct Found {
    std::vector<CInstance*> items;
    int32_t limit = -1;  // stop after this many (-1: never)
};

bool collect(CInstance* inst, void* context) {
    auto* found = static_cast<Found*>(context);
    found->items.push_back(inst);
    return found->limit < 0 || static_cast<int32_t>(found->items.size()) < found->limit;
}

// Boxes on a scattered grid, some overlapping, some degenerate (points).
std::vector<TreeRect> boxes(size_t n) {
    std::vector<TreeRect> out;
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 16) % 1000);
    };
    for (size_t i = 0; i < n; ++i) {
        const float x = next(), y = next();
        const float w = (i % 5 == 0) ? 0 : next() / 20, h = (i % 7 == 0) ? 0 : next() / 20;
        out.push_back({x, y, x + w, y + h});
    }
    return out;
}

std::vector<CInstance*> search(const RTree& tree, const TreeRect& q) {
    Found found;
    const float min[2] = {q.minX, q.minY}, max[2] = {q.maxX, q.maxY};
    const int32_t count = tree.Search(min, max, collect, &found);
    EXPECT_EQ(count, static_cast<int32_t>(found.items.size()));
    std::sort(found.items.begin(), found.items.end());
    return found.items;
}

std::vector<CInstance*> walk(const std::vector<TreeRect>& all, const std::vector<bool>& present, const TreeRect& q) {
    std::vector<CInstance*> out;
    for (size_t i = 0; i < all.size(); ++i)
        if (present[i] && RectsOverlap(all[i], q)) out.push_back(key(i));
    std::sort(out.begin(), out.end());
    return out;
}

void insert(RTree& tree, const TreeRect& r, CInstance* inst) {
    const float min[2] = {r.minX, r.minY}, max[2] = {r.maxX, r.maxY};
    tree.Insert(min, max, inst);
}

TEST(CollisionTree, SearchesMatchAPlainWalkThroughInsertsAndRemovals) {
    const std::vector<TreeRect> queries = {
        {0, 0, 1000, 1000}, {100, 100, 200, 200}, {500, 0, 500, 1000}, {-50, -50, -1, -1}, {990, 990, 2000, 2000}};
    for (size_t n : {size_t{0}, size_t{1}, size_t{6}, size_t{7}, size_t{40}, size_t{600}}) {
        SCOPED_TRACE(n);
        const std::vector<TreeRect> all = boxes(n);
        std::vector<bool> present(n, true);
        RTree tree(4);  // small blocks: several blocks get used
        for (size_t i = 0; i < n; ++i) insert(tree, all[i], key(i));
        if (n > 6) {
            EXPECT_GT(tree.RootLevel(), 0);
        }
        for (const TreeRect& q : queries) EXPECT_EQ(search(tree, q), walk(all, present, q));
        // Every other one out, some by a box that misses the stored one.
        for (size_t i = 0; i < n; i += 2) {
            const TreeRect by = i % 4 == 0 ? all[i] : RTree::CoverOf(tree.Root());
            EXPECT_FALSE(tree.Remove(by, key(i)));
            present[i] = false;
        }
        for (const TreeRect& q : queries) EXPECT_EQ(search(tree, q), walk(all, present, q));
        // Not there any more: nothing changes.
        if (n > 0) {
            EXPECT_TRUE(tree.Remove(RTree::CoverOf(tree.Root()), key(0)));
        }
        for (size_t i = 1; i < n; i += 2) EXPECT_FALSE(tree.Remove(all[i], key(i)));
        EXPECT_EQ(tree.Root()->count, 0);
        EXPECT_EQ(tree.RootLevel(), 0);
    }
}

TEST(CollisionTree, TouchingEdgesOverlapAndAFalseAnswerStopsTheSearch) {
    RTree tree(COLLISION_TREE_NODES_PER_BLOCK);
    for (size_t i = 0; i < 20; ++i) insert(tree, {0, 0, 10, 10}, key(i));
    struct Case {
        TreeRect query;
        int32_t limit;
        size_t expected;
    };
    for (const Case& c : {Case{{10, 10, 20, 20}, -1, 20}, Case{{10.5f, 0, 20, 20}, -1, 0},
                          Case{{0, 0, 1, 1}, 3, 3}, Case{{-5, -5, 0, 0}, 1, 1}}) {
        SCOPED_TRACE(c.expected);
        Found found;
        found.limit = c.limit;
        const float min[2] = {c.query.minX, c.query.minY}, max[2] = {c.query.maxX, c.query.maxY};
        EXPECT_EQ(tree.Search(min, max, collect, &found), static_cast<int32_t>(c.expected));
        EXPECT_EQ(found.items.size(), c.expected);
    }
}

}  // namespace
