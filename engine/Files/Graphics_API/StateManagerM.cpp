#include "engine/Files/Graphics_API/StateManagerM.h"

#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Graphics/Graphics_Matrix.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Files/Graphics_API/Graphics_Frame.h"
#include "engine/Files/Graphics_API/TexturesM.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"
#include "host/gfx/device.h"
#include "host/gfx/program.h"

#include <bit>
#include <cstring>

// [SECTION] State manager
// [SECTION] Device-side block and translation
// [SECTION] Applying before a draw

namespace gfx = host::gfx;

namespace {

constexpr int32_t SAMPLER_WORDS = SAMPLER_STAGE_COUNT * SAMPLER_STATE_COUNT;
constexpr int32_t STACK_WORDS = RENDER_STATE_COUNT + SAMPLER_WORDS;

struct StateManagerData {
    uint64_t renderDirty = 0;
    uint64_t samplerDirty[2] {};
    uint32_t applied[RENDER_STATE_COUNT] {};
    uint32_t appliedSampler[SAMPLER_WORDS] {};
    uint32_t current[RENDER_STATE_COUNT] {};
    uint32_t currentSampler[SAMPLER_WORDS] {};
    uint64_t summary = 0;
    uint32_t stack[GPU_STATE_STACK_SIZE][STACK_WORDS] {};
    int32_t depth = 0;
};
StateManagerData g_sm;

float bits_float(int32_t v) { return std::bit_cast<float>(v); }

// Render states of the reset; -1 marks the states it leaves alone.
constexpr int64_t KEEP = -1;
const int64_t RENDER_DEFAULTS[RENDER_STATE_COUNT] = {
    KEEP, 0, 3, 2, 1, KEEP, 5, 6, 0, 4, 0, 5, 1, KEEP, 0, KEEP, 1,
    0x00000000 /* 0.0f */, 0x3F800000 /* 1.0f */, 0, 0, 0, 0, 3, 15, KEEP,
    1, 1, 1, 8, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 5, 6,
};
const uint32_t SAMPLER_DEFAULTS[SAMPLER_STATE_COUNT] = {
    1, 1, 1, 1, 1, 0x00000000 /* 0.0f */, 0x41800000 /* 16.0f */, 0x00000000, 16, 2,
};

void recompute_summary()
{
    g_sm.summary = g_sm.renderDirty;
    if (g_sm.samplerDirty[0] | g_sm.samplerDirty[1])
        g_sm.summary |= 1;
}

void set_sampler_word(int32_t j, uint32_t value)
{
    g_sm.currentSampler[j] = value;
    const uint64_t bit = uint64_t(1) << (j & 63);
    if (value != g_sm.appliedSampler[j])
        g_sm.samplerDirty[j >> 6] |= bit;
    else
        g_sm.samplerDirty[j >> 6] &= ~bit;
}

void set_render_word(int32_t i, uint32_t value)
{
    g_sm.current[i] = value;
    const uint64_t bit = uint64_t(1) << i;
    if (value != g_sm.applied[i])
        g_sm.renderDirty |= bit;
    else
        g_sm.renderDirty &= ~bit;
}

}

void StateManager::Init()
{
    g_sm = StateManagerData {};
    for (int32_t i = 0; i < RENDER_STATE_COUNT; ++i) {
        const uint32_t v = RENDER_DEFAULTS[i] == KEEP ? 0u : uint32_t(RENDER_DEFAULTS[i]);
        g_sm.current[i] = g_sm.applied[i] = v;
    }
    for (int32_t j = 0; j < SAMPLER_WORDS; ++j)
        g_sm.currentSampler[j] = g_sm.appliedSampler[j] = SAMPLER_DEFAULTS[j % SAMPLER_STATE_COUNT];
    g_sm.renderDirty = ~uint64_t(0);
    g_sm.samplerDirty[0] = g_sm.samplerDirty[1] = ~uint64_t(0);
    recompute_summary();
}

void StateManager::Reset()
{
    for (int32_t i = 0; i < RENDER_STATE_COUNT; ++i)
        if (RENDER_DEFAULTS[i] != KEEP)
            set_render_word(i, uint32_t(RENDER_DEFAULTS[i]));
    for (int32_t j = 0; j < SAMPLER_WORDS; ++j)
        set_sampler_word(j, SAMPLER_DEFAULTS[j % SAMPLER_STATE_COUNT]);
    recompute_summary();
    ResetD3DStates();
}

void StateManager::SetRenderState(int32_t state, uint32_t value)
{
    if (state < 0 || state >= RENDER_STATE_COUNT || g_sm.current[state] == value)
        return;
    set_render_word(state, value);
    recompute_summary();
}

void StateManager::SetSamplerState(int32_t stage, int32_t state, uint32_t value)
{
    if (stage < 0 || stage >= SAMPLER_STAGE_COUNT || state < 0 || state >= SAMPLER_STATE_COUNT)
        return;
    const int32_t j = stage * SAMPLER_STATE_COUNT + state;
    if (g_sm.currentSampler[j] == value)
        return;
    set_sampler_word(j, value);
    recompute_summary();
}

int32_t StateManager::WriteRenderStates(IBuffer* buffer)
{
    if (buffer != nullptr)
        buffer->WriteBytes(g_sm.current + 1, 4, RENDER_STATE_COUNT - 1);
    return RENDER_STATE_COUNT - 1;
}

uint32_t StateManager::GetRenderState(int32_t state)
{
    return state >= 0 && state < RENDER_STATE_COUNT ? g_sm.current[state] : 0;
}

uint32_t StateManager::GetSamplerState(int32_t stage, int32_t state)
{
    if (stage < 0 || stage >= SAMPLER_STAGE_COUNT || state < 0 || state >= SAMPLER_STATE_COUNT)
        return 0;
    return g_sm.currentSampler[stage * SAMPLER_STATE_COUNT + state];
}

uint32_t StateManager::GetAppliedSamplerState(int32_t stage, int32_t state)
{
    if (stage < 0 || stage >= SAMPLER_STAGE_COUNT || state < 0 || state >= SAMPLER_STATE_COUNT)
        return 0;
    return g_sm.appliedSampler[stage * SAMPLER_STATE_COUNT + state];
}

uint64_t StateManager::Pending() { return g_sm.summary; }

void StateManager::Flush()
{
    if (g_sm.renderDirty != 0) {
        for (int32_t i = 0; i < RENDER_STATE_COUNT; ++i) {
            if (g_sm.renderDirty & (uint64_t(1) << i)) {
                SetD3DRenderState(i, int32_t(g_sm.current[i]));
                g_sm.applied[i] = g_sm.current[i];
            }
        }
        g_sm.renderDirty = 0;
    }
    if (g_sm.samplerDirty[0] | g_sm.samplerDirty[1]) {
        for (int32_t j = 0; j < SAMPLER_WORDS; ++j) {
            if (g_sm.samplerDirty[j >> 6] & (uint64_t(1) << (j & 63))) {
                SetD3DSamplerState(j / SAMPLER_STATE_COUNT, j % SAMPLER_STATE_COUNT, int32_t(g_sm.currentSampler[j]));
                g_sm.appliedSampler[j] = g_sm.currentSampler[j];
            }
        }
        g_sm.samplerDirty[0] = g_sm.samplerDirty[1] = 0;
    }
    g_sm.summary = 0;
}

void StateManager::ForceApplyAll()
{
    g_sm.renderDirty = ~uint64_t(0) >> (64 - RENDER_STATE_COUNT);
    g_sm.samplerDirty[0] = ~uint64_t(0);
    g_sm.samplerDirty[1] = ~uint64_t(0) >> (128 - SAMPLER_WORDS);
    Flush();
}

void StateManager::PushState()
{
    uint32_t* entry = g_sm.stack[g_sm.depth];
    std::memcpy(entry, g_sm.current, sizeof(g_sm.current));
    std::memcpy(entry + RENDER_STATE_COUNT, g_sm.currentSampler, sizeof(g_sm.currentSampler));
    if (g_sm.depth > 30)
        GraphicsDebugOutput("GPU state stack has run out of space\n");
    else
        ++g_sm.depth;
}

void StateManager::PopState()
{
    if (g_sm.depth < 1)
        GraphicsDebugOutput("Attempting to drop below bottom of GPU state stack\n");
    else
        --g_sm.depth;
    const uint32_t* entry = g_sm.stack[g_sm.depth];
    for (int32_t i = 0; i < RENDER_STATE_COUNT; ++i)
        if (entry[i] != g_sm.current[i])
            set_render_word(i, entry[i]);
    for (int32_t j = 0; j < SAMPLER_WORDS; ++j)
        if (entry[RENDER_STATE_COUNT + j] != g_sm.currentSampler[j])
            set_sampler_word(j, entry[RENDER_STATE_COUNT + j]);
    recompute_summary();
}

int32_t StateManager::StackDepth() { return g_sm.depth; }

void SetLightingRenderState(bool enabled) { StateManager::SetRenderState(21, enabled ? 1 : 0); }
void SetLightingEnabled(bool enabled) { SetLightingRenderState(enabled); }

void SetBlendModeByKind(int32_t kind)
{
    uint32_t src = 5, dest = 6;
    switch (kind) {
    case 1: dest = 2; break;
    case 2: dest = 4; break;
    case 3: src = 1; dest = 4; break;
    default: break;
    }
    StateManager::SetRenderState(6, src);
    StateManager::SetRenderState(34, src);
    StateManager::SetRenderState(7, dest);
    StateManager::SetRenderState(35, dest);
}

void SetTextureInterpolationAll(bool on)
{
    for (int32_t stage = 0; stage < SAMPLER_STAGE_COUNT; ++stage) {
        StateManager::SetSamplerState(stage, 0, on ? 1 : 0);
        StateManager::SetSamplerState(stage, 1, on ? 1 : 0);
    }
}

bool IsTextureInterpolationOn() { return StateManager::GetSamplerState(0, 0) == 1; }

void ResetRenderDefaults()
{
    if (GetGraphicsDevice() == nullptr)
        return;
    SetTextureStage(0, nullptr, true);
    ResetD3DStates();
    StateManager::SetRenderState(12, 1);
    SetTexture(0, nullptr);
    SetTextureInterpolationAll(DisplayInterpolationOn());
    FlushVertexBatch();
    StateManager::ForceApplyAll();
}

// [SECTION] Device-side block and translation

namespace {

struct BackendStates {
    D3DStateBlock block;
    D3DStateBlock saved;
    uint32_t dirty = 0;
    gfx::BufferId matrixBuffer, vertexMaterialBuffer, lightBuffer, pixelMaterialBuffer;
    float rcpFogRange = 1.0f;
};
BackendStates g_be;

gfx::BufferId ensure_buffer(gfx::Device& device, gfx::BufferId& buffer, size_t size)
{
    if (buffer.is_valid())
        return buffer;
    auto made = device.create_buffer(size);
    CheckD3DResult(!made.is_error(), "GR_D3D_Device->CreateBuffer", "Files/Graphics_API/WinMetro/StateManagerM", __LINE__);
    if (!made.is_error())
        buffer = made.value();
    return buffer;
}

}

gfx::BlendFactor MapColourBlendFactor(int32_t code)
{
    switch (code) {
    case 2: return gfx::BlendFactor::One;
    case 3: return gfx::BlendFactor::SrcColour;
    case 4: return gfx::BlendFactor::InvSrcColour;
    case 5: return gfx::BlendFactor::SrcAlpha;
    case 6: return gfx::BlendFactor::InvSrcAlpha;
    case 7: return gfx::BlendFactor::DestAlpha;
    case 8: return gfx::BlendFactor::InvDestAlpha;
    case 9: return gfx::BlendFactor::DestColour;
    case 10: return gfx::BlendFactor::InvDestColour;
    case 11: return gfx::BlendFactor::SrcAlphaSaturate;
    case 14: return gfx::BlendFactor::BlendFactor;
    case 15: return gfx::BlendFactor::InvBlendFactor;
    default: return gfx::BlendFactor::Zero;
    }
}

gfx::BlendFactor MapAlphaBlendFactor(int32_t code)
{
    switch (code) {
    case 2: return gfx::BlendFactor::One;
    case 3:
    case 5: return gfx::BlendFactor::SrcAlpha;
    case 4:
    case 6: return gfx::BlendFactor::InvSrcAlpha;
    case 7:
    case 9: return gfx::BlendFactor::DestAlpha;
    case 8:
    case 10: return gfx::BlendFactor::InvDestAlpha;
    case 11: return gfx::BlendFactor::SrcAlphaSaturate;
    case 14: return gfx::BlendFactor::BlendFactor;
    case 15: return gfx::BlendFactor::InvBlendFactor;
    default: return gfx::BlendFactor::Zero;
    }
}

gfx::Comparison MapComparison(int32_t code)
{
    return code >= 1 && code <= 7 ? gfx::Comparison(code - 1) : gfx::Comparison::Always;
}

gfx::StencilOp MapStencilOp(int32_t code)
{
    return code >= 2 && code <= 8 ? gfx::StencilOp(code - 1) : gfx::StencilOp::Keep;
}

void SetD3DRenderState(int32_t state, int32_t value)
{
    D3DStateBlock& b = g_be.block;
    switch (state) {
    case 1:
        b.depthEnable = value != 0;
        if (!GetGameDataHeader().dataVersion2)
            b.depthWrite = value != 0;
        g_be.dirty |= D3D_DIRTY_DEPTH_STENCIL;
        break;
    case 2:
        b.fill = value == 1 || value == 2 ? gfx::FillMode::Wireframe : gfx::FillMode::Solid;
        g_be.dirty |= D3D_DIRTY_RASTERIZER;
        break;
    case 4: b.depthWrite = value != 0; g_be.dirty |= D3D_DIRTY_DEPTH_STENCIL; break;
    case 5: b.alphaTestEnable = value != 0; g_be.dirty |= D3D_DIRTY_PIXEL_MATERIAL; break;
    case 6: b.srcBlend = MapColourBlendFactor(value); g_be.dirty |= D3D_DIRTY_BLEND; break;
    case 7: b.destBlend = MapColourBlendFactor(value); g_be.dirty |= D3D_DIRTY_BLEND; break;
    case 8:
        b.cull = value == 1 ? gfx::CullMode::Front : value == 2 ? gfx::CullMode::Back : gfx::CullMode::None;
        g_be.dirty |= D3D_DIRTY_RASTERIZER;
        break;
    case 9: b.depthFunc = MapComparison(value); g_be.dirty |= D3D_DIRTY_DEPTH_STENCIL; break;
    case 10: b.alphaRef = float(value) / 255.0f; g_be.dirty |= D3D_DIRTY_PIXEL_MATERIAL; break;
    case 12: b.blendEnable = value != 0; g_be.dirty |= D3D_DIRTY_BLEND; break;
    case 13:
        b.fogEnable = value != 0;
        g_be.dirty |= D3D_DIRTY_VERTEX_MATERIAL | D3D_DIRTY_PIXEL_MATERIAL;
        break;
    case 15: b.fogColour = uint32_t(value); g_be.dirty |= D3D_DIRTY_PIXEL_MATERIAL; break;
    case 17: b.fogStart = bits_float(value); g_be.dirty |= D3D_DIRTY_VERTEX_MATERIAL; break;
    case 18: b.fogEnd = bits_float(value); g_be.dirty |= D3D_DIRTY_VERTEX_MATERIAL; break;
    case 21: b.lighting = value != 0; g_be.dirty |= D3D_DIRTY_VERTEX_MATERIAL; break;
    case 24: b.colourWriteMask = uint8_t(value & 15); g_be.dirty |= D3D_DIRTY_BLEND; break;
    case 25: b.stencilEnable = value != 0; g_be.dirty |= D3D_DIRTY_DEPTH_STENCIL; break;
    case 26: b.stencilFail = MapStencilOp(value); g_be.dirty |= D3D_DIRTY_DEPTH_STENCIL; break;
    case 27: b.stencilDepthFail = MapStencilOp(value); g_be.dirty |= D3D_DIRTY_DEPTH_STENCIL; break;
    case 28: b.stencilPass = MapStencilOp(value); g_be.dirty |= D3D_DIRTY_DEPTH_STENCIL; break;
    case 29: b.stencilFunc = MapComparison(value); g_be.dirty |= D3D_DIRTY_DEPTH_STENCIL; break;
    case 30: b.stencilRef = uint8_t(value); g_be.dirty |= D3D_DIRTY_DEPTH_STENCIL; break;
    case 31: b.stencilReadMask = uint8_t(value); g_be.dirty |= D3D_DIRTY_DEPTH_STENCIL; break;
    case 32: b.stencilWriteMask = uint8_t(value); g_be.dirty |= D3D_DIRTY_DEPTH_STENCIL; break;
    case 34: b.srcBlendAlpha = MapAlphaBlendFactor(value); g_be.dirty |= D3D_DIRTY_BLEND; break;
    case 35: b.destBlendAlpha = MapAlphaBlendFactor(value); g_be.dirty |= D3D_DIRTY_BLEND; break;
    default: break;
    }
}

void SetD3DSamplerState(int32_t stage, int32_t state, int32_t value)
{
    if (stage < 0 || stage >= SAMPLER_STAGE_COUNT || state < 0 || state > 8)
        return;
    g_be.block.sampler[stage][state] = uint32_t(value);
    if (TextureStageHolds(stage))
        g_be.dirty |= D3D_DIRTY_SAMPLER0 << stage;
}

void ResetD3DStates()
{
    D3DStateBlock& b = g_be.block;
    g_be.dirty |= D3D_DIRTY_ALL_OBJECTS;
    b.srcBlend = b.srcBlendAlpha = gfx::BlendFactor::One;
    b.destBlend = b.destBlendAlpha = gfx::BlendFactor::Zero;
    b.cull = gfx::CullMode::None;
    b.lighting = true;
    b.blendEnable = false;
    b.depthEnable = true;
    b.fill = gfx::FillMode::Solid;
}

void SaveD3DStates() { g_be.saved = g_be.block; }

void RestoreD3DStates()
{
    g_be.block = g_be.saved;
    g_be.dirty |= D3D_DIRTY_ALL_OBJECTS;
}

void ReleaseStateObjects()
{
    gfx::Device* device = GetGraphicsDevice();
    for (gfx::BufferId* buffer : { &g_be.matrixBuffer, &g_be.vertexMaterialBuffer, &g_be.lightBuffer, &g_be.pixelMaterialBuffer }) {
        if (device && buffer->is_valid())
            device->destroy_buffer(*buffer);
        *buffer = {};
    }
}

D3DStateBlock& GetD3DStateBlock() { return g_be.block; }
uint32_t GetD3DDirtyMask() { return g_be.dirty; }
void MarkD3DDirty(uint32_t bits) { g_be.dirty |= bits; }
float GetBuiltinRcpFogRange() { return g_be.rcpFogRange; }

// [SECTION] Applying before a draw

namespace {

void upload_builtin_buffers(gfx::Device& device)
{
    const D3DStateBlock& b = g_be.block;
    if (g_be.dirty & D3D_DIRTY_MATRICES) {
        const Matrix4* m = GetMatrixSet();
        gfx::ModelViewProjectionConstantBuffer cb;
        std::memcpy(cb.worldmat, m[MATRIX_WORLD].m, sizeof(cb.worldmat));
        std::memcpy(cb.worldviewmat, m[MATRIX_WORLD_VIEW].m, sizeof(cb.worldviewmat));
        Matrix4 wvp;
        MatrixMultiply(wvp, m[MATRIX_WORLD_VIEW], m[MATRIX_PROJECTION]);
        std::memcpy(cb.worldviewprojmat, wvp.m, sizeof(cb.worldviewprojmat));
        const gfx::BufferId id = ensure_buffer(device, g_be.matrixBuffer, sizeof(cb));
        (void)device.write_buffer(id, 0, &cb, sizeof(cb));
        device.set_constant_buffer(gfx::ShaderStage::Vertex, gfx::BUILTIN_MATRIX_SLOT, id);
    }
    if (g_be.dirty & D3D_DIRTY_VERTEX_MATERIAL) {
        const float range = b.fogEnd - b.fogStart;
        g_be.rcpFogRange = range > 0.0f ? 1.0f / range : 1.0f;
        gfx::VertexMaterialConstantBuffer cb { b.lighting ? 1 : 0, b.fogEnable ? 1 : 0, b.fogStart, g_be.rcpFogRange };
        const gfx::BufferId id = ensure_buffer(device, g_be.vertexMaterialBuffer, sizeof(cb));
        (void)device.write_buffer(id, 0, &cb, sizeof(cb));
        device.set_constant_buffer(gfx::ShaderStage::Vertex, gfx::BUILTIN_VERTEX_MATERIAL_SLOT, id);
    }
    if (g_be.dirty & D3D_DIRTY_LIGHTS) {
        // No lights are set up yet: every entry is the unused one.
        gfx::LightingConstantBuffer cb {};
        for (int32_t i = 0; i < 8; ++i) {
            const float unused[8] = { 0, 1, 0, 1, 0, 0, 0, 0 };
            std::memcpy(cb.m_dirlights[i], unused, sizeof(unused));
            std::memcpy(cb.m_pointlights[i], unused, sizeof(unused));
        }
        const gfx::BufferId id = ensure_buffer(device, g_be.lightBuffer, sizeof(cb));
        (void)device.write_buffer(id, 0, &cb, sizeof(cb));
        device.set_constant_buffer(gfx::ShaderStage::Vertex, gfx::BUILTIN_LIGHTING_SLOT, id);
    }
    if (g_be.dirty & D3D_DIRTY_PIXEL_MATERIAL) {
        gfx::PixelMaterialConstantBuffer cb {};
        cb.fogenable = b.fogEnable ? 1 : 0;
        cb.fogcol[0] = float(b.fogColour & 0xFF) / 255.0f;
        cb.fogcol[1] = float((b.fogColour >> 8) & 0xFF) / 255.0f;
        cb.fogcol[2] = float((b.fogColour >> 16) & 0xFF) / 255.0f;
        cb.alphatestenable = b.alphaTestEnable ? 1 : 0;
        cb.alpharef = b.alphaRef;
        const gfx::BufferId id = ensure_buffer(device, g_be.pixelMaterialBuffer, sizeof(cb));
        (void)device.write_buffer(id, 0, &cb, sizeof(cb));
        device.set_constant_buffer(gfx::ShaderStage::Pixel, gfx::BUILTIN_PIXEL_MATERIAL_SLOT, id);
    }
}

gfx::SamplerState build_sampler(const uint32_t v[9])
{
    gfx::SamplerState s;
    s.mag = v[0] == 1 ? gfx::Filter::Linear : gfx::Filter::Point;
    s.min = v[1] == 1 ? gfx::Filter::Linear : gfx::Filter::Point;
    s.mip = v[4] == 1 ? gfx::Filter::Linear : gfx::Filter::Point;
    s.anisotropic = v[4] == 2;
    s.address_u = v[2] == 0 ? gfx::AddressMode::Wrap : gfx::AddressMode::Clamp;
    s.address_v = v[3] == 0 ? gfx::AddressMode::Wrap : gfx::AddressMode::Clamp;
    s.min_lod = bits_float(int32_t(v[5]));
    s.max_lod = bits_float(int32_t(v[6]));
    s.lod_bias = bits_float(int32_t(v[7]));
    s.max_anisotropy = v[8];
    return s;
}

}

void ApplyD3DStates(bool builtInShaders)
{
    gfx::Device* device = GetGraphicsDevice();
    if (g_be.dirty == 0 || device == nullptr)
        return;
    const D3DStateBlock& b = g_be.block;
    if (builtInShaders)
        upload_builtin_buffers(*device);
    if (g_be.dirty & D3D_DIRTY_BLEND) {
        gfx::BlendState s;
        s.enable = b.blendEnable;
        s.src = b.srcBlend;
        s.dest = b.destBlend;
        s.src_alpha = b.srcBlendAlpha;
        s.dest_alpha = b.destBlendAlpha;
        s.write_mask = b.colourWriteMask & 15;
        device->set_blend_state(s);
    }
    if (g_be.dirty & D3D_DIRTY_DEPTH_STENCIL) {
        gfx::DepthStencilState s;
        s.depth_enable = b.depthEnable;
        s.depth_write = b.depthWrite;
        s.depth_func = b.depthFunc;
        s.stencil_enable = b.stencilEnable;
        s.stencil_read_mask = b.stencilReadMask;
        s.stencil_write_mask = b.stencilWriteMask;
        s.stencil_fail = b.stencilFail;
        s.stencil_depth_fail = b.stencilDepthFail;
        s.stencil_pass = b.stencilPass;
        s.stencil_func = b.stencilFunc;
        device->set_depth_stencil_state(s, b.stencilRef);
    }
    if (g_be.dirty & D3D_DIRTY_RASTERIZER) {
        gfx::RasterizerState s;
        s.fill = b.fill;
        s.cull = b.cull;
        s.scissor_enable = true;
        device->set_rasterizer_state(s);
    }
    for (int32_t stage = 0; stage < SAMPLER_STAGE_COUNT; ++stage) {
        if (g_be.dirty & (D3D_DIRTY_SAMPLER0 << stage)) {
            device->set_sampler(stage, build_sampler(b.sampler[stage]));
            g_be.dirty &= ~(D3D_DIRTY_SAMPLER0 << stage);
        }
    }
    g_be.dirty = builtInShaders ? 0 : (g_be.dirty & D3D_DIRTY_BUILTIN_BUFFERS);
}
