#pragma once
// Render and sampler states: the state manager (wanted and applied values,
// dirty masks, the GPU state stack) and the device-side block it flushes
// into, turned into state blocks and built-in constant buffers right before
// each draw.

#include "host/gfx/types.h"

#include <cstdint>

class IBuffer;

constexpr int32_t RENDER_STATE_COUNT = 36;
constexpr int32_t SAMPLER_STAGE_COUNT = 8;
constexpr int32_t SAMPLER_STATE_COUNT = 10;
constexpr int32_t GPU_STATE_STACK_SIZE = 32;

// Dirty groups of the device-side block.
constexpr uint32_t D3D_DIRTY_MATRICES = 0x1;
constexpr uint32_t D3D_DIRTY_BLEND = 0x2;
constexpr uint32_t D3D_DIRTY_DEPTH_STENCIL = 0x4;
constexpr uint32_t D3D_DIRTY_RASTERIZER = 0x8;
constexpr uint32_t D3D_DIRTY_SAMPLER0 = 0x10; // << stage
constexpr uint32_t D3D_DIRTY_PIXEL_MATERIAL = 0x1000;
constexpr uint32_t D3D_DIRTY_VERTEX_MATERIAL = 0x2000;
constexpr uint32_t D3D_DIRTY_LIGHTS = 0x4000;
constexpr uint32_t D3D_DIRTY_ALL_OBJECTS = 0x3FFE;
constexpr uint32_t D3D_DIRTY_BUILTIN_BUFFERS = 0x1 | 0x1000 | 0x2000 | 0x4000;

class StateManager {
public:
    static void Init();
    // Initial values of the reset (states 0, 5, 13, 15 and 25 are kept).
    static void Reset();
    static void SetRenderState(int32_t state, uint32_t value);
    static void SetSamplerState(int32_t stage, int32_t state, uint32_t value);
    static uint32_t GetRenderState(int32_t state);
    static uint32_t GetSamplerState(int32_t stage, int32_t state);
    static uint32_t GetAppliedSamplerState(int32_t stage, int32_t state);
    // Non-zero while a change waits to be sent; the batch cuts on it.
    static uint64_t Pending();
    static void Flush();
    static void ForceApplyAll();
    static void PushState();
    static void PopState();
    // States 1..35 as 4-byte words at the buffer's position; answers 35.
    static int32_t WriteRenderStates(IBuffer* buffer);
    static int32_t StackDepth();
};

void SetLightingRenderState(bool enabled);
void SetLightingEnabled(bool enabled);
// Blend factors of a kind: 0 (and unknown) normal, 1 add, 2 subtract-like, 3 max-like.
void SetBlendModeByKind(int32_t kind);
void SetTextureInterpolationAll(bool on);
bool IsTextureInterpolationOn();
// The drawing defaults again (nothing without a device).
void ResetRenderDefaults();

struct D3DStateBlock {
    host::gfx::BlendFactor srcBlend = host::gfx::BlendFactor::One;
    host::gfx::BlendFactor destBlend = host::gfx::BlendFactor::Zero;
    host::gfx::BlendFactor srcBlendAlpha = host::gfx::BlendFactor::One;
    host::gfx::BlendFactor destBlendAlpha = host::gfx::BlendFactor::Zero;
    uint8_t colourWriteMask = 15;
    bool blendEnable = false;
    bool depthEnable = true;
    host::gfx::Comparison depthFunc = host::gfx::Comparison::LessEqual;
    bool depthWrite = true;
    bool lighting = true;
    host::gfx::CullMode cull = host::gfx::CullMode::None;
    host::gfx::FillMode fill = host::gfx::FillMode::Solid;
    uint32_t sampler[SAMPLER_STAGE_COUNT][9] {};
    bool alphaTestEnable = false;
    float alphaRef = 0.0f;
    bool fogEnable = false;
    uint32_t fogColour = 0;
    float fogStart = 0.0f;
    float fogEnd = 1.0f;
    bool stencilEnable = false;
    uint8_t stencilRef = 0;
    uint8_t stencilReadMask = 0xFF;
    uint8_t stencilWriteMask = 0xFF;
    host::gfx::Comparison stencilFunc = host::gfx::Comparison::Always;
    host::gfx::StencilOp stencilFail = host::gfx::StencilOp::Keep;
    host::gfx::StencilOp stencilDepthFail = host::gfx::StencilOp::Keep;
    host::gfx::StencilOp stencilPass = host::gfx::StencilOp::Keep;
};

void SetD3DRenderState(int32_t state, int32_t value);
void SetD3DSamplerState(int32_t stage, int32_t state, int32_t value);
void ApplyD3DStates(bool builtInShaders);
void ResetD3DStates();
void SaveD3DStates();
void RestoreD3DStates();
void ReleaseStateObjects();

// The block as it stands, for drawing code that changes it around a draw
// (clears) and for tests.
D3DStateBlock& GetD3DStateBlock();
uint32_t GetD3DDirtyMask();
void MarkD3DDirty(uint32_t bits);
// Built-in constant buffer contents as last computed, for tests.
float GetBuiltinRcpFogRange();

// Engine codes to device values (the older fixed-function numbering).
host::gfx::BlendFactor MapColourBlendFactor(int32_t code);
host::gfx::BlendFactor MapAlphaBlendFactor(int32_t code);
host::gfx::Comparison MapComparison(int32_t code);
host::gfx::StencilOp MapStencilOp(int32_t code);
