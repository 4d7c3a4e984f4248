#include "GraphicsTestSupport.h"

#include "engine/Services/Services_Run.h"

#include <vector>

namespace {

std::vector<uint8_t> gradient(int32_t width, int32_t height)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x + y);
            p[3] = 255;
        }
    return pixels;
}

uint32_t texel(const GPUTexture* t, int32_t x, int32_t y)
{
    const uint8_t* p = t->pixels + (size_t(y) * size_t(t->width) + size_t(x)) * 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int32_t device_levels(const GPUTexture* t)
{
    return t->objects ? GetGraphicsDevice()->texture_desc(t->objects->texture)->mip_levels : 0;
}

}

TEST_F(GraphicsTest, PixelsArePaddedToPowersOfTwoWithEdgesRepeated)
{
    const auto pixels = gradient(100, 60);
    TextureInfo info;
    GPUTexture* t = CreateTextureFromPixels(pixels.data(), 100, 60, &info);
    EXPECT_EQ(t->width, 128);
    EXPECT_EQ(t->height, 64);
    EXPECT_EQ(info.width, 128);
    EXPECT_EQ(info.height, 64);
    EXPECT_EQ(info.bits, 32);
    EXPECT_EQ(texel(t, 100, 10), texel(t, 99, 10));
    EXPECT_EQ(texel(t, 10, 60), texel(t, 10, 59));
    EXPECT_EQ(texel(t, 100, 60), texel(t, 99, 59));

    // Drawn through the device the texels arrive unchanged.
    EnsureGPUTexture(t, false, 0);
    uint8_t rgba[4];
    ASSERT_FALSE(GetGraphicsDevice()->read_back(t->objects->texture, { 99, 59, 1, 1 }, rgba, 4).is_error());
    EXPECT_EQ(rgba[0], 99);
    EXPECT_EQ(rgba[1], 59);
}

TEST_F(GraphicsTest, MipLevelsFollowModeSizeAndLimit)
{
    struct Case {
        const char* name;
        int32_t width, height, limit, mode;
        uint32_t flags;
        int32_t levels;
    };
    const Case cases[] = {
        { "square on", 256, 256, 0, 1, 0, 9 },
        { "column on", 1, 256, 0, 1, 0, 9 },
        { "row on", 256, 1, 0, 1, 0, 9 },
        { "limit 2", 256, 256, 2, 1, 0, 3 },
        { "off", 256, 256, 0, 0, 0, 1 },
        { "marked, not wanted", 256, 256, 0, 2, 0, 1 },
        { "marked and wanted", 256, 256, 0, 2, TEXCREATE_MIPS, 9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GPUTexture* t = CreateGPUTexture(c.width, c.height, c.limit, c.flags, TEXFMT_RGBA8);
        const auto pixels = gradient(c.width, c.height);
        WriteTexturePixels(t, c.width, c.height, pixels.data());
        EnsureGPUTexture(t, false, c.mode);
        EXPECT_EQ(device_levels(t), c.levels);
        FreeGPUTexture(t);
    }
}

TEST_F(GraphicsTest, MipModeChangeRebuildsOnlyTexturesThatNeedIt)
{
    GPUTexture* t = CreateGPUTexture(64, 64, 0, 0, TEXFMT_RGBA8);
    const auto pixels = gradient(64, 64);
    WriteTexturePixels(t, 64, 64, pixels.data());
    EnsureGPUTexture(t, false, 1);
    EXPECT_EQ(device_levels(t), 7);
    EnsureGPUTexture(t, false, 0);
    EXPECT_EQ(device_levels(t), 1);
    const D3DTextureObjects* before = t->objects;
    const host::gfx::TextureId id = before->texture;
    EnsureGPUTexture(t, false, 0);
    EXPECT_EQ(t->objects->texture, id);

    // Mode -1 keeps whatever exists.
    EnsureGPUTexture(t, false, -1);
    EXPECT_EQ(t->objects->texture, id);
}

TEST_F(GraphicsTest, ImageDataIsRecognisedByItsMagic)
{
    // "RAW " kind 1: 2x2 16-bit texels.
    std::vector<uint8_t> raw = { 'R', 'A', 'W', ' ', 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0 };
    raw.resize(16 + 8, 0xFF);
    TextureInfo info;
    GPUTexture* t = CreateTextureFromImageData(raw.data(), int32_t(raw.size()), &info, true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->format, TEXFMT_B5G6R5);
    EXPECT_EQ(info.bits, 16);
    EnsureGPUTexture(t, false, 0);
    ASSERT_NE(t->objects, nullptr);
    uint8_t rgba[4];
    ASSERT_FALSE(GetGraphicsDevice()->read_back(t->objects->texture, { 1, 1, 1, 1 }, rgba, 4).is_error());
    EXPECT_EQ(rgba[0], 255);

    // A header promising more texels than the data holds makes no objects.
    raw[4] = 200;
    GPUTexture* damaged = CreateTextureFromImageData(raw.data(), int32_t(raw.size()), nullptr, true);
    EnsureGPUTexture(damaged, false, 0);
    EXPECT_EQ(damaged->objects, nullptr);

    const uint8_t qoi[16] = { 'f', 'i', 'o', 'q', 100, 0, 60, 0 };
    GPUTexture* q = CreateTextureFromImageData(qoi, 16, &info, false);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(info.width, 100);
    EXPECT_EQ(info.height, 60);
    EXPECT_TRUE(q->flags & TEXFLAG_FULL_SIZE);

    const uint8_t junk[16] = { 'J', 'U', 'N', 'K' };
    EXPECT_EQ(CreateTextureFromImageData(junk, 16, &info, true), nullptr);
}

TEST_F(GraphicsTest, RenderTargetStackHasNineLevels)
{
    EXPECT_EQ(CurrentRenderTargetLevelIndex(), 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(PushRenderTargetLevel()) << i;
    EXPECT_FALSE(PushRenderTargetLevel());
    EXPECT_EQ(CurrentRenderTargetLevelIndex(), 8);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(PopRenderTargetLevel());
    EXPECT_EQ(CurrentRenderTargetLevelIndex(), 0);
    EXPECT_EQ(CurrentRenderTargetLevel()[0], GetScreenTarget());
}

TEST_F(GraphicsTest, SurfacesAreDrawnIntoAndSampledAfterwards)
{
    GPUTexture* surface = CreateGPUTexture(16, 16, 0, TEXCREATE_RENDER_TARGET | TEXCREATE_DEPTH, TEXFMT_RGBA8);
    ASSERT_TRUE(PushRenderTargetLevel());
    ASSERT_TRUE(SetRenderTarget(0, surface));
    ASSERT_NE(surface->objects, nullptr);
    EXPECT_TRUE(surface->objects->depth.is_valid());
    ApplyViewportRect(0, 0, 16, 16);
    ClearTargets(GREEN, 1.0f, 0, 7);

    // Binding the surface as a texture while it is the target is refused;
    // slot 0 also made it the level's depth target.
    SetTexture(1, surface);
    EXPECT_EQ(GetTextureStage(1), nullptr);
    EXPECT_NE(debug.text.find("Trying to set texture that is also bound as depth buffer - bailing...\n"), std::string::npos);
    GPUTexture* second = CreateGPUTexture(16, 16, 0, TEXCREATE_RENDER_TARGET, TEXFMT_RGBA8);
    ASSERT_TRUE(SetRenderTarget(1, second));
    SetTexture(2, second);
    EXPECT_EQ(GetTextureStage(2), nullptr);
    EXPECT_NE(debug.text.find("Trying to set texture that is also bound as surface - bailing...\n"), std::string::npos);
    ASSERT_TRUE(SetRenderTarget(1, nullptr));

    // Freeing it while it is set fails and keeps it.
    SetErrorReportsSuppressed(true);
    FreeGPUTexture(surface);
    EXPECT_TRUE(ErrorHappenedFlag());
    EXPECT_EQ(CurrentRenderTargetLevel()[0], surface);
    SetErrorReportsSuppressed(false);

    PopRenderTargetLevel();
    ApplyViewportRect(0, 0, SIZE, SIZE);
    EXPECT_EQ(pixel(surface, 15, 15), GREEN);
    EXPECT_EQ(pixel(GetScreenTarget(), 15, 15), OPAQUE_BLACK);
    SetTexture(1, surface);
    EXPECT_EQ(GetTextureStage(1), surface);
    FreeGPUTexture(surface);
    EXPECT_EQ(GetTextureStage(1), nullptr);
}

TEST_F(GraphicsTest, UnloadKeepsTheRecordForALaterRebuild)
{
    const auto pixels = gradient(8, 8);
    GPUTexture* t = CreateTextureFromPixels(pixels.data(), 8, 8, nullptr);
    SetTexture(0, t);
    ASSERT_NE(t->objects, nullptr);
    UnloadGPUTexture(t);
    EXPECT_EQ(t->objects, nullptr);
    EnsureGPUTexture(t, false, 0);
    uint8_t rgba[4];
    ASSERT_FALSE(GetGraphicsDevice()->read_back(t->objects->texture, { 7, 3, 1, 1 }, rgba, 4).is_error());
    EXPECT_EQ(rgba[0], 7);
    EXPECT_EQ(rgba[1], 3);
}

TEST(GraphicsMipLevel, AveragesSquaresOrPairsAndTruncates)
{
    struct Case {
        const char* name;
        int32_t w, h;
        std::vector<uint8_t> red; // red channel of the source, row by row
        int32_t outW, outH;
        std::vector<uint8_t> want;
    };
    const Case cases[] = {
        { "square", 2, 2, { 1, 2, 3, 5 }, 1, 1, { 2 } },
        { "column pairs", 1, 4, { 10, 11, 20, 40 }, 1, 2, { 10, 30 } },
        { "row pairs", 4, 1, { 0, 255, 7, 8 }, 2, 1, { 127, 7 } },
        { "odd column dropped", 3, 2, { 4, 8, 200, 4, 8, 200 }, 1, 1, { 6 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> src(size_t(c.w * c.h) * 4, 0);
        for (size_t i = 0; i < c.red.size(); ++i)
            src[i * 4] = c.red[i];
        std::vector<uint8_t> dst(size_t(c.outW * c.outH) * 4, 0xEE);
        int32_t w = 0, h = 0;
        BuildMipLevel(src.data(), c.w, c.h, dst.data(), w, h);
        EXPECT_EQ(w, c.outW);
        EXPECT_EQ(h, c.outH);
        for (size_t i = 0; i < c.want.size(); ++i)
            EXPECT_EQ(dst[i * 4], c.want[i]) << i;
    }
}

namespace {

struct BoxRecorder final : RunServices {
    void MessageBoxUTF8(const char* text, const char*) override
    {
        ++boxes;
        last = text;
    }
    int boxes = 0;
    std::string last;
};

}

TEST_F(GraphicsTest, OversizeTextureIsReportedOnceAndDrawsWhite)
{
    BoxRecorder recorder;
    SetRunServices(&recorder);
    GPUTexture* huge = CreateGPUTexture(20000, 8, 0, TEXCREATE_RENDER_TARGET, TEXFMT_RGBA8);
    for (int i = 0; i < 3; ++i) {
        SetTexture(0, huge);
        SetTexture(0, nullptr);
    }
    SetRunServices(nullptr);
    EXPECT_EQ(huge->objects, nullptr);
    EXPECT_EQ(recorder.boxes, 1);
    EXPECT_NE(recorder.last.find("Attempting to create a texture of size 20000 x 8 in SetupD3DTexture"), std::string::npos);
    EXPECT_EQ(GetTextureStage(0), nullptr);
}
