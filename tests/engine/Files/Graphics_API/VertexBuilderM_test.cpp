#include "GraphicsTestSupport.h"

#include <cstring>
#include <vector>

namespace {

using Vertex = host::gfx::PlainVertex;

void fan(const float (*xy)[2], int32_t n, uint32_t colour)
{
    auto* v = static_cast<Vertex*>(BatchAllocVertices(PRIM_TRIANGLE_FAN, nullptr, 16, n));
    for (int32_t i = 0; i < n; ++i)
        v[i] = { xy[i][0], xy[i][1], 0.0f, colour };
}

}

TEST_F(GraphicsTest, BatchMergesOnlyMatchingRuns)
{
    GPUTexture* tex = CreateGPUTexture(4, 4, 0, 0, TEXFMT_RGBA8);
    struct Step {
        int32_t type;
        GPUTexture* texture;
        uint32_t format;
        bool changeState;
    };
    struct Case {
        const char* name;
        Step first, second;
        uint64_t draws;
    };
    const Case cases[] = {
        { "same texture and type", { 4, tex, 24, false }, { 4, tex, 24, false }, 1 },
        { "texture change", { 4, tex, 24, false }, { 4, nullptr, 24, false }, 2 },
        { "type change", { 4, tex, 24, false }, { 2, tex, 24, false }, 2 },
        { "stride change", { 4, nullptr, 24, false }, { 4, nullptr, 16, false }, 2 },
        { "pending state", { 4, tex, 24, false }, { 4, tex, 24, true }, 2 },
        { "two strips", { 5, tex, 24, false }, { 5, tex, 24, false }, 2 },
    };
    // Warm the staging memory: a cold batch holds only its first request.
    BatchAllocVertices(PRIM_TRIANGLE_LIST, nullptr, 16, 1024);
    BatchRemoveVertices(1024);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlushVertexBatch();
        BatchEndFrame();
        for (const Step* s : { &c.first, &c.second }) {
            if (s->changeState)
                StateManager::SetRenderState(8, StateManager::GetRenderState(8) ^ 1);
            std::memset(BatchAllocVertices(s->type, s->texture, s->format, 4), 0, size_t(s->format) * 4);
        }
        FlushVertexBatch();
        EXPECT_EQ(GetBatchStats().drawCalls, c.draws);
    }
}

TEST_F(GraphicsTest, FanIsDrawnAsTriangleList)
{
    // A pentagon-ish fan over the square 8..40: corners and a midpoint.
    const float square[5][2] = { { 8, 8 }, { 40, 8 }, { 40, 24 }, { 40, 40 }, { 8, 40 } };
    fan(square, 5, GREEN);
    GPUTexture* screen = GetScreenTarget();
    EXPECT_EQ(pixel(screen, 8, 8), GREEN);
    EXPECT_EQ(pixel(screen, 39, 39), GREEN);
    EXPECT_EQ(pixel(screen, 39, 20), GREEN);
    EXPECT_EQ(pixel(screen, 40, 20), OPAQUE_BLACK);
    EXPECT_EQ(pixel(screen, 7, 20), OPAQUE_BLACK);

    // Fewer than three vertices draw nothing.
    BatchEndFrame();
    const float line[2][2] = { { 0, 0 }, { 60, 60 } };
    fan(line, 2, RED);
    FlushVertexBatch();
    EXPECT_EQ(GetBatchStats().drawCalls, 0u);
    EXPECT_EQ(pixel(screen, 50, 50), OPAQUE_BLACK);
}

// Overlapping fans of different sizes, one too short to draw anything; the
// last ones cover parts of the first, so their order shows in the pixels.
void draw_overlapping_fans(bool flushEach)
{
    const float square[5][2] = { { 4, 4 }, { 36, 4 }, { 36, 20 }, { 36, 36 }, { 4, 36 } };
    const float line[2][2] = { { 0, 0 }, { 60, 60 } };
    const float quad[4][2] = { { 20, 20 }, { 56, 20 }, { 56, 56 }, { 20, 56 } };
    const float hexagon[6][2] = { { 30, 10 }, { 50, 18 }, { 50, 40 }, { 30, 50 }, { 10, 40 }, { 10, 18 } };
    fan(square, 5, RED);
    if (flushEach)
        FlushVertexBatch();
    fan(line, 2, GREEN);
    fan(quad, 4, GREEN);
    if (flushEach)
        FlushVertexBatch();
    fan(hexagon, 6, BLUE);
    FlushVertexBatch();
}

std::vector<uint32_t> screen_pixels()
{
    constexpr int32_t SIDE = 64;
    std::vector<uint32_t> out(size_t(SIDE) * SIDE);
    EXPECT_FALSE(GetGraphicsDevice()
                     ->read_back(GetScreenTarget()->objects->texture, { 0, 0, SIDE, SIDE },
                         reinterpret_cast<uint8_t*>(out.data()), size_t(SIDE) * 4)
                     .is_error());
    return out;
}

TEST_F(GraphicsTest, ConsecutiveFansAreOneDrawWithTheSamePixels)
{
    // Warm the staging memory: a cold batch holds only its first request.
    BatchAllocVertices(PRIM_TRIANGLE_LIST, nullptr, 16, 1024);
    BatchRemoveVertices(1024);
    BatchEndFrame();
    draw_overlapping_fans(true);
    EXPECT_EQ(GetBatchStats().drawCalls, 3u);
    const std::vector<uint32_t> separate = screen_pixels();
    EXPECT_EQ(pixel(GetScreenTarget(), 30, 30), BLUE);
    EXPECT_EQ(pixel(GetScreenTarget(), 53, 53), GREEN);
    EXPECT_EQ(pixel(GetScreenTarget(), 6, 6), RED);

    ClearTargets(0xFF000000u, 1.0f, 0, 3);
    BatchEndFrame();
    draw_overlapping_fans(false);
    EXPECT_EQ(GetBatchStats().drawCalls, 1u);
    EXPECT_EQ(screen_pixels(), separate);

    // A texture change still ends the run.
    BatchEndFrame();
    GPUTexture* tex = CreateGPUTexture(4, 4, 0, 0, TEXFMT_RGBA8);
    const float square[4][2] = { { 0, 0 }, { 8, 0 }, { 8, 8 }, { 0, 8 } };
    fan(square, 4, RED);
    std::memset(BatchAllocVertices(PRIM_TRIANGLE_FAN, tex, 16, 4), 0, 64);
    fan(square, 4, RED);
    FlushVertexBatch();
    EXPECT_EQ(GetBatchStats().drawCalls, 3u);
}

TEST_F(GraphicsTest, LargeReservationFlushesAndGrowsStaging)
{
    rect(0, 0, 4, 4, RED);
    BatchEndFrame();
    rect(0, 0, 4, 4, RED);
    void* big = BatchAllocVertices(PRIM_TRIANGLE_LIST, nullptr, 16, MaxBatchVertices());
    EXPECT_EQ(GetBatchStats().drawCalls, 1u); // the rectangle went out first
    std::memset(big, 0, size_t(MaxBatchVertices()) * 16);
    FlushVertexBatch();
    EXPECT_EQ(GetBatchStats().drawCalls, 2u);
}

TEST_F(GraphicsTest, RingBuffersAreReusedAcrossFramesWithoutGrowing)
{
    for (int frame = 0; frame < 4; ++frame) {
        for (int i = 0; i < 50; ++i) {
            rect(float(i % 8), 0, float(i % 8) + 1, 1, RED);
            FlushVertexBatch();
        }
        BatchEndFrame();
    }
    EXPECT_EQ(GetBatchStats().ringBuffers, 1);

    // Two full batches overrun one buffer in a frame; a buffer is written
    // from its start again only in a later frame, so two suffice for good.
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < 2; ++i) {
            std::memset(BatchAllocVertices(PRIM_TRIANGLE_LIST, nullptr, 24, MaxBatchVertices()), 0, size_t(MaxBatchVertices()) * 24);
            FlushVertexBatch();
        }
        BatchEndFrame();
        EXPECT_EQ(GetBatchStats().ringBuffers, 2) << frame;
    }
}

TEST_F(GraphicsTest, ClearsFollowTheViewport)
{
    GPUTexture* screen = GetScreenTarget();
    ClearTargets(BLUE, 1.0f, 0, 7);
    EXPECT_EQ(pixel(screen, 0, 0), BLUE);
    EXPECT_EQ(pixel(screen, 63, 63), BLUE);

    ApplyViewportRect(16, 8, 8, 4);
    ClearTargets(RED, 1.0f, 0, 7);
    struct Probe {
        int32_t x, y;
        uint32_t want;
    };
    const Probe probes[] = {
        { 16, 8, RED }, { 23, 11, RED }, { 15, 8, BLUE }, { 24, 8, BLUE }, { 16, 7, BLUE }, { 16, 12, BLUE },
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(pixel(screen, p.x, p.y), p.want);
    }
    // Matrices and states come back after the drawn clear.
    float projection[16];
    GetMatrix(MATRIX_PROJECTION, projection);
    EXPECT_FLOAT_EQ(projection[0], 2.0f / SIZE);
    EXPECT_TRUE(GetD3DStateBlock().blendEnable);

    // Flags 0 does nothing.
    ApplyViewportRect(0, 0, SIZE, SIZE);
    ClearTargets(GREEN, 1.0f, 0, 0);
    EXPECT_EQ(pixel(screen, 0, 0), BLUE);
}

TEST_F(GraphicsTest, SetMatricesRecomputesOnlyWhatWasGiven)
{
    Matrix4 world, view, projection;
    MatrixIdentity(world);
    world.m[12] = 3;
    MatrixIdentity(view);
    view.m[13] = 4;
    BuildOrthoMatrix(projection, 10, 10, 0, 1);
    SetMatrices(world.m, view.m, nullptr);
    float wv[16];
    GetMatrix(MATRIX_WORLD_VIEW, wv);
    EXPECT_EQ(wv[12], 3.0f);
    EXPECT_EQ(wv[13], 4.0f);

    SetMatrices(nullptr, nullptr, projection.m);
    float wvp[16];
    GetMatrix(MATRIX_WORLD_VIEW, wv);
    GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, wvp);
    EXPECT_EQ(wv[12], 3.0f);
    EXPECT_FLOAT_EQ(wvp[12], 0.6f);
    EXPECT_FLOAT_EQ(wvp[13], 0.8f);
}

TEST_F(GraphicsTest, RectanglesLandOnTheirPixels)
{
    rect(10, 20, 12, 22, RED);
    GPUTexture* screen = GetScreenTarget();
    EXPECT_EQ(pixel(screen, 10, 20), RED);
    EXPECT_EQ(pixel(screen, 11, 21), RED);
    EXPECT_EQ(pixel(screen, 12, 21), OPAQUE_BLACK);
    EXPECT_EQ(pixel(screen, 11, 22), OPAQUE_BLACK);
}
