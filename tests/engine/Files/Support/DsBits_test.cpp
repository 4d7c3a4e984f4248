// The bit index behind the lowest free container slot and a map's bucket
// directory: its lowest member and highest member below an index, against
// a plain ordered set, at bounds on either side of each level's word size.
#include "engine/Files/Support/Support_DsBits.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

TEST(DsBitIndex, AgreesWithAnOrderedSetAtEveryLevelCount) {
    for (uint32_t bound : {1u, 63u, 64u, 65u, 4096u, 4097u, 300000u}) {
        SCOPED_TRACE(bound);
        std::vector<uint64_t> words(DsBitIndex::WordsFor(bound));
        DsBitIndex bits;
        bits.Attach(words.data(), bound);
        std::set<uint32_t> model;
        std::mt19937 rng(bound);
        const auto expect_same = [&](uint32_t probe) {
            const int64_t first = model.empty() ? -1 : int64_t{*model.begin()};
            ASSERT_EQ(bits.First(), first);
            const auto below = model.lower_bound(probe);
            const int64_t last = below == model.begin() ? -1 : int64_t{*std::prev(below)};
            ASSERT_EQ(bits.LastBelow(probe), last) << "below " << probe;
        };
        expect_same(0);
        // Fill sparsely, then densely, then empty it again in random order.
        for (int round = 0; round < 3; ++round) {
            for (int step = 0; step < 2000; ++step) {
                const uint32_t i = rng() % bound;
                const bool add = round == 0 ? rng() % 8 == 0 : round == 1 ? rng() % 4 != 0 : false;
                if (add) {
                    bits.Set(i);
                    model.insert(i);
                } else {
                    bits.Reset(i);
                    model.erase(i);
                }
                ASSERT_EQ(bits.Test(i), model.count(i) == 1);
                expect_same(rng() % bound);
            }
        }
        for (uint32_t i : std::vector<uint32_t>(model.begin(), model.end())) {
            bits.Reset(i);
            model.erase(i);
            expect_same(bound - 1);
        }
        EXPECT_EQ(bits.First(), -1);
    }
}
