#include "GraphicsTestSupport.h"

#include "engine/Files/Diredi/Diredi_GameDataHeader.h"

#include <bit>

namespace gfx = host::gfx;

TEST_F(GraphicsTest, StateSetBackBeforeFlushSendsNothing)
{
    StateManager::Flush();
    EXPECT_EQ(StateManager::Pending(), 0u);
    StateManager::SetRenderState(6, 2);
    EXPECT_NE(StateManager::Pending(), 0u);
    StateManager::SetRenderState(6, 5);
    EXPECT_EQ(StateManager::Pending(), 0u);
    StateManager::SetSamplerState(3, 8, 4);
    EXPECT_NE(StateManager::Pending(), 0u);
    StateManager::SetSamplerState(3, 8, 16);
    EXPECT_EQ(StateManager::Pending(), 0u);

    EXPECT_EQ(StateManager::GetRenderState(36), 0u);
    EXPECT_EQ(StateManager::GetSamplerState(8, 0), 0u);
    StateManager::SetSamplerState(0, 10, 7); // ignored
    EXPECT_EQ(StateManager::Pending(), 0u);
}

TEST_F(GraphicsTest, StateStackOverflowAndUnderflow)
{
    // Entry 0 holds blend source 2; the 31st push holds 31.
    for (uint32_t i = 1; i <= 32; ++i) {
        StateManager::SetRenderState(6, i == 1 ? 2 : i);
        StateManager::PushState();
    }
    EXPECT_EQ(StateManager::StackDepth(), 31);
    EXPECT_NE(debug.text.find("GPU state stack has run out of space\n"), std::string::npos);
    StateManager::PopState();
    EXPECT_EQ(StateManager::GetRenderState(6), 31u);
    while (StateManager::StackDepth() > 0)
        StateManager::PopState();
    EXPECT_EQ(StateManager::GetRenderState(6), 2u);
    StateManager::SetRenderState(6, 9);
    StateManager::PopState();
    EXPECT_NE(debug.text.find("Attempting to drop below bottom of GPU state stack\n"), std::string::npos);
    EXPECT_EQ(StateManager::GetRenderState(6), 2u);
}

TEST_F(GraphicsTest, RenderStatesTranslateToDeviceValues)
{
    struct Case {
        const char* name;
        int32_t state;
        int32_t value;
        bool (*check)(const D3DStateBlock&);
    };
    const Case cases[] = {
        { "src blend 12 is zero", 6, 12, [](const D3DStateBlock& b) { return b.srcBlend == gfx::BlendFactor::Zero; } },
        { "src blend 13 is zero", 6, 13, [](const D3DStateBlock& b) { return b.srcBlend == gfx::BlendFactor::Zero; } },
        { "alpha src 3 is src alpha", 34, 3, [](const D3DStateBlock& b) { return b.srcBlendAlpha == gfx::BlendFactor::SrcAlpha; } },
        { "alpha dest 10", 35, 10, [](const D3DStateBlock& b) { return b.destBlendAlpha == gfx::BlendFactor::InvDestAlpha; } },
        { "zfunc 9 is always", 9, 9, [](const D3DStateBlock& b) { return b.depthFunc == gfx::Comparison::Always; } },
        { "zfunc 4", 9, 4, [](const D3DStateBlock& b) { return b.depthFunc == gfx::Comparison::LessEqual; } },
        { "stencil op 9 keeps", 26, 9, [](const D3DStateBlock& b) { return b.stencilFail == gfx::StencilOp::Keep; } },
        { "stencil op 3 replaces", 28, 3, [](const D3DStateBlock& b) { return b.stencilPass == gfx::StencilOp::Replace; } },
        { "cull 1 front", 8, 1, [](const D3DStateBlock& b) { return b.cull == gfx::CullMode::Front; } },
        { "cull 3 none", 8, 3, [](const D3DStateBlock& b) { return b.cull == gfx::CullMode::None; } },
        { "fill 2 wireframe", 2, 2, [](const D3DStateBlock& b) { return b.fill == gfx::FillMode::Wireframe; } },
        { "write mask low bits", 24, 0x35, [](const D3DStateBlock& b) { return b.colourWriteMask == 5; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetD3DRenderState(c.state, c.value);
        EXPECT_TRUE(c.check(GetD3DStateBlock()));
    }
}

TEST_F(GraphicsTest, DepthWriteFollowsTestOnlyForOlderData)
{
    for (bool newer : { false, true }) {
        SCOPED_TRACE(newer);
        GetGameDataHeader().dataVersion2 = newer;
        SetD3DRenderState(4, 0);
        SetD3DRenderState(1, 1);
        EXPECT_TRUE(GetD3DStateBlock().depthEnable);
        EXPECT_EQ(GetD3DStateBlock().depthWrite, !newer);
    }
    ResetGameDataHeader();
}

TEST_F(GraphicsTest, FogRangeAndDirtyGroupsReachTheBuiltinBuffers)
{
    const uint32_t five = std::bit_cast<uint32_t>(5.0f);
    StateManager::SetRenderState(17, five);
    StateManager::SetRenderState(18, five);
    rect(0, 0, 1, 1, RED);
    FlushVertexBatch();
    EXPECT_EQ(GetBuiltinRcpFogRange(), 1.0f);
    EXPECT_EQ(GetD3DDirtyMask(), 0u);

    StateManager::SetRenderState(18, std::bit_cast<uint32_t>(9.0f));
    rect(0, 0, 1, 1, RED);
    FlushVertexBatch();
    EXPECT_EQ(GetBuiltinRcpFogRange(), 0.25f);

    // A sampler change on an empty stage waits for a texture there.
    StateManager::SetSamplerState(5, 0, 0);
    StateManager::Flush();
    EXPECT_EQ(GetD3DDirtyMask() & (D3D_DIRTY_SAMPLER0 << 5), 0u);
    GPUTexture* t = CreateGPUTexture(4, 4, 0, 0, TEXFMT_RGBA8);
    SetTexture(5, t);
    EXPECT_NE(GetD3DDirtyMask() & (D3D_DIRTY_SAMPLER0 << 5), 0u);
}

TEST_F(GraphicsTest, BlendStatesChangeThePixels)
{
    GPUTexture* screen = GetScreenTarget();
    ClearTargets(0xFF0000FFu, 1.0f, 0, 7);
    // Default blending: source alpha over. Half-transparent blue over red.
    rect(0, 0, 8, 8, 0x80FF0000u);
    const uint32_t blended = pixel(screen, 4, 4);
    EXPECT_NEAR(int(blended & 0xFF), 127, 1);
    EXPECT_NEAR(int((blended >> 16) & 0xFF), 128, 1);

    // Blending off writes the source as it is.
    StateManager::SetRenderState(12, 0);
    rect(8, 0, 16, 8, 0x80FF0000u);
    EXPECT_EQ(pixel(screen, 12, 4), 0x80FF0000u);

    // Colour write mask: red only.
    StateManager::SetRenderState(24, 1);
    rect(16, 0, 24, 8, 0xFF00FF00u);
    EXPECT_EQ(pixel(screen, 20, 4), 0xFF000000u);
}

TEST_F(GraphicsTest, BlendKindsSetBothFactorPairs)
{
    struct Case {
        int32_t kind;
        uint32_t src, dest;
    };
    const Case cases[] = { { 0, 5, 6 }, { 1, 5, 2 }, { 2, 5, 4 }, { 3, 1, 4 }, { 9, 5, 6 } };
    StateManager::SetRenderState(33, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SetBlendModeByKind(c.kind);
        EXPECT_EQ(StateManager::GetRenderState(6), c.src);
        EXPECT_EQ(StateManager::GetRenderState(34), c.src);
        EXPECT_EQ(StateManager::GetRenderState(7), c.dest);
        EXPECT_EQ(StateManager::GetRenderState(35), c.dest);
        EXPECT_EQ(StateManager::GetRenderState(33), 7u);
    }
}
