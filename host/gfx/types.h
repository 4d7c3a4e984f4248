#pragma once
// Value types of the software graphics device: formats, handles, state
// blocks, vertex layouts. Plain data; the device copies what it keeps, so a
// state block is "created" by filling one in and handing it over.

#include <array>
#include <cfloat>
#include <cstdint>

namespace host::gfx {

// [SECTION] Limits

constexpr int32_t MAX_TEXTURE_SIZE = 16384;
constexpr int32_t MAX_COLOUR_TARGETS = 4;
constexpr int32_t MAX_TEXTURE_STAGES = 8;
constexpr int32_t MAX_CONSTANT_SLOTS = 4;
// Tiles are square; a span never crosses one, so span scratch is this long.
constexpr int32_t TILE_SIZE = 64;

// [SECTION] Handles

// A slot index plus a generation, so a handle kept past its resource (or past
// the device) is recognised instead of reaching a reused slot.
template<class Tag>
struct Handle {
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool is_valid() const { return generation != 0; }
    bool operator==(const Handle&) const = default;
};
using TextureId = Handle<struct TextureTag>;
using BufferId = Handle<struct BufferTag>;

// Built-in pairs have fixed ids; native programs named by the data file are
// registered under the id the file uses (NATIVE_PROGRAM_BASE and up).
struct ProgramId {
    uint32_t value = 0;
    bool operator==(const ProgramId&) const = default;
};
constexpr ProgramId PROGRAM_COLOURED { 1 };
constexpr ProgramId PROGRAM_TEXTURED { 2 };
constexpr ProgramId PROGRAM_UNLIT { 3 };
constexpr ProgramId PROGRAM_LIT { 4 };
constexpr uint32_t NATIVE_PROGRAM_BASE = 16;
constexpr uint32_t MAX_PROGRAMS = 256;

// [SECTION] Textures

enum class Format : uint8_t {
    Rgba8,    // bytes R, G, B, A
    Bgra8,    // bytes B, G, R, A (the window's back buffer)
    B5G6R5,   // 16 bits: blue in bits 0-4, green 5-10, red 11-15
    R16Float, // half float red; sampled as (r, 0, 0, 1) clamped to 0..1
    R32Float, // float red; likewise
    D24S8,    // depth 24-bit unorm, stencil 8 bits; never sampled
};
int32_t bytes_per_texel(Format format);

enum BindFlag : uint8_t {
    BIND_SAMPLED = 1,
    BIND_RENDER_TARGET = 2,
    BIND_DEPTH_STENCIL = 4,
};

struct TextureDesc {
    int32_t width = 0;
    int32_t height = 0;
    int32_t mip_levels = 1;
    Format format = Format::Rgba8;
    uint8_t bind = BIND_SAMPLED;
    int32_t sample_count = 1; // anything above 1 is refused: no multisampling
};

// A texel rectangle: origin and size.
struct Box {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Edges of a pixel rectangle, right and bottom exclusive.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct Viewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float min_depth = 0.0f;
    float max_depth = 1.0f;
};

// Channels 0..1 in R, G, B, A order.
struct ClearColour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

enum ClearFlag : uint8_t {
    CLEAR_DEPTH = 1,
    CLEAR_STENCIL = 2,
};

// [SECTION] State blocks
// Defaults are the device's start-up state.

enum class BlendFactor : uint8_t {
    Zero,
    One,
    SrcColour,
    InvSrcColour,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColour,
    InvDestColour,
    SrcAlphaSaturate,
    BlendFactor,
    InvBlendFactor,
};

// The operation is always add; colour and alpha factors are separate.
struct BlendState {
    bool enable = false;
    BlendFactor src = BlendFactor::One;
    BlendFactor dest = BlendFactor::Zero;
    BlendFactor src_alpha = BlendFactor::One;
    BlendFactor dest_alpha = BlendFactor::Zero;
    uint8_t write_mask = 0xF; // bit 0 red .. bit 3 alpha
    std::array<float, 4> blend_factor { 0.0f, 0.0f, 0.0f, 0.0f };
};

enum class Comparison : uint8_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

enum class StencilOp : uint8_t {
    Keep,
    Zero,
    Replace,
    IncrementSaturate,
    DecrementSaturate,
    Invert,
    Increment,
    Decrement,
};

// One set of stencil operations serves front and back faces.
struct DepthStencilState {
    bool depth_enable = true;
    bool depth_write = true;
    Comparison depth_func = Comparison::Less;
    bool stencil_enable = false;
    uint8_t stencil_read_mask = 0xFF;
    uint8_t stencil_write_mask = 0xFF;
    StencilOp stencil_fail = StencilOp::Keep;
    StencilOp stencil_depth_fail = StencilOp::Keep;
    StencilOp stencil_pass = StencilOp::Keep;
    Comparison stencil_func = Comparison::Always;
};

enum class FillMode : uint8_t { Solid, Wireframe };
// Front faces are the ones wound clockwise on screen.
enum class CullMode : uint8_t { None, Front, Back };

struct RasterizerState {
    FillMode fill = FillMode::Solid;
    CullMode cull = CullMode::Back;
    bool scissor_enable = false;
};

enum class Filter : uint8_t { Point, Linear };
enum class AddressMode : uint8_t { Wrap, Clamp };

struct SamplerState {
    Filter mag = Filter::Linear;
    Filter min = Filter::Linear;
    Filter mip = Filter::Linear;
    // Sampled as trilinear: the footprint is one texel square either way.
    bool anisotropic = false;
    uint32_t max_anisotropy = 16;
    AddressMode address_u = AddressMode::Clamp;
    AddressMode address_v = AddressMode::Clamp;
    float min_lod = 0.0f;
    float max_lod = FLT_MAX;
    float lod_bias = 0.0f;
};

// [SECTION] Vertices

enum class Topology : uint8_t { PointList, LineList, LineStrip, TriangleList, TriangleStrip };

enum class ShaderStage : uint8_t { Vertex, Pixel };

enum class Semantic : uint8_t { Position, Colour, Normal, TexCoord };
constexpr int32_t MAX_TEXCOORDS = 4;

enum class ElementFormat : uint8_t {
    Float1,
    Float2,
    Float3,
    Float4,
    UByte4Norm, // four bytes read as 0..1
    UByte4,     // four bytes read as 0..255
};

struct InputElement {
    Semantic semantic = Semantic::Position;
    uint8_t index = 0;
    ElementFormat format = ElementFormat::Float3;
    uint16_t offset = 0;
};

// What a vertex buffer holds, element by element. Missing inputs read as 0
// (position w as 1).
struct InputLayout {
    std::array<InputElement, 8> elements {};
    uint8_t count = 0;

    InputLayout& add(Semantic semantic, uint8_t index, ElementFormat format, uint16_t offset);
};

// The three fixed layouts the engine's drawing writes.
struct PlainVertex {
    float x, y, z;
    uint32_t colour; // byte 0 red .. byte 3 alpha
};
struct TexturedVertex {
    float u, v;
    uint32_t colour;
    float x, y, z;
};
struct NormalVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(PlainVertex) == 16);
static_assert(sizeof(TexturedVertex) == 24);
static_assert(sizeof(NormalVertex) == 36);

InputLayout plain_vertex_layout();
InputLayout textured_vertex_layout();
InputLayout normal_vertex_layout();

}
