// The picture never depends on how many threads render it.

#include "tests/host/gfx/scene.h"

namespace gfx_test {
namespace {

TEST(GfxThreads, SameFrameWithAnyThreadCount)
{
    std::vector<uint32_t> reference;
    for (const int32_t threads : { 1, 2, 5, 16 }) {
        SCOPED_TRACE(threads);
        Canvas canvas(300, 170, threads); // partial tiles on the right and bottom
        EXPECT_EQ(canvas.device().thread_count(), threads);
        draw_busy_scene(canvas, 400);
        const auto pixels = canvas.pixels();
        if (reference.empty())
            reference = pixels;
        else
            EXPECT_TRUE(pixels == reference);
    }
    size_t distinct = 0;
    for (size_t i = 1; i < reference.size(); ++i)
        distinct += reference[i] != reference[i - 1];
    EXPECT_GT(distinct, reference.size() / 4); // the scene really is busy
}

}
}
