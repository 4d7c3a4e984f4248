#pragma once
// Programs: the shader pairs of the device, written as C++. A program is a
// vertex function run once per draw over all its vertices and a pixel
// function run once per span (up to TILE_SIZE neighbouring pixels of one row
// inside one primitive), so nothing is called per pixel through a pointer.
//
// The four built-in pairs are registered by the device; a data-file shader
// names a native program by id, registered with Device::register_program.

#include <cstddef>
#include <cstdint>
#include <span>

#include "host/gfx/types.h"

namespace host::gfx {

constexpr int32_t MAX_VARYINGS = 16;

// [SECTION] Vertex stage

struct VertexInput {
    float position[4];
    float normal[4];
    float colour[4];
    float texcoord[MAX_TEXCOORDS][4];
};

struct VertexOutput {
    float position[4]; // clip space: x, y, z, w
    float varyings[MAX_VARYINGS];
};

// The constant buffers bound to one stage. A slot read as a struct larger
// than its buffer (or not bound) reads as all zero, as an unbound buffer does.
class ConstantView {
public:
    static constexpr size_t MAX_STRUCT_BYTES = 1024;

    template<class T>
    const T& as(int32_t slot) const
    {
        static_assert(sizeof(T) <= MAX_STRUCT_BYTES);
        if (slot < 0 || slot >= MAX_CONSTANT_SLOTS || m_sizes[slot] < sizeof(T))
            return *reinterpret_cast<const T*>(zero_bytes());
        return *reinterpret_cast<const T*>(m_data[slot]);
    }
    std::span<const std::byte> bytes(int32_t slot) const;

    void set(int32_t slot, const std::byte* data, size_t size);
    void clear();

private:
    static const std::byte* zero_bytes();

    const std::byte* m_data[MAX_CONSTANT_SLOTS] {};
    size_t m_sizes[MAX_CONSTANT_SLOTS] {};
};

using VertexFn = void (*)(const ConstantView& constants, std::span<const VertexInput> in, std::span<VertexOutput> out);

// [SECTION] Pixel stage

struct SpanSetup; // the rasteriser's view of the primitive and draw

class PixelSpan {
public:
    int32_t x() const { return m_x; }
    int32_t y() const { return m_y; }
    int32_t count() const { return m_count; }

    // count() values of one varying at the pixel centres of the span.
    const float* varying(int32_t index);
    // A flat varying has one value over the whole primitive.
    bool is_flat(int32_t index) const { return (m_flat_mask >> index) & 1u; }
    float flat_value(int32_t index) const { return m_planes[index * 3 + 2]; }

    const ConstantView& constants() const;

    // RGBA8 texels (byte 0 red) from the texture at `stage` at the
    // coordinates held in two varyings; the level of detail follows from how
    // fast those varyings change across the screen.
    void sample(int32_t stage, int32_t u_varying, int32_t v_varying, uint32_t* out);
    // The same at given coordinates and level of detail.
    void sample_level(int32_t stage, const float* u, const float* v, float lod, uint32_t* out);

    // Outputs: RGBA8 colours (byte 0 red), and keep flags that start at 1; a
    // program sets 0 to discard a pixel.
    uint32_t* colour = nullptr;
    uint8_t* keep = nullptr;

private:
    friend struct SpanRunner;

    const SpanSetup* m_setup = nullptr;
    uint32_t m_flat_mask = 0;
    const float* m_planes = nullptr; // a, b, c per varying
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_count = 0;
    uint32_t m_ready = 0; // varyings already interpolated for this span
    float (*m_values)[TILE_SIZE] = nullptr;
};

using PixelFn = void (*)(PixelSpan& span);

// [SECTION] Programs

enum ProgramInput : uint8_t {
    INPUT_POSITION = 1,
    INPUT_COLOUR = 2,
    INPUT_NORMAL = 4,
    INPUT_TEXCOORD0 = 8,
};

struct ProgramDesc {
    const char* name = "";
    VertexFn vertex = nullptr;
    PixelFn pixel = nullptr;
    uint8_t varying_count = 0;
    uint8_t inputs = INPUT_POSITION; // what the vertex function reads; a layout must supply it
};

// [SECTION] Constant buffers of the built-in pairs
// Vertex slot 0 matrices, 1 material, 2 lights (lit pair); pixel slot 0 material.
// Matrices are row-major and multiply row vectors: p' = (x, y, z, 1) x M.

constexpr int32_t BUILTIN_MATRIX_SLOT = 0;
constexpr int32_t BUILTIN_VERTEX_MATERIAL_SLOT = 1;
constexpr int32_t BUILTIN_LIGHTING_SLOT = 2;
constexpr int32_t BUILTIN_PIXEL_MATERIAL_SLOT = 0;

struct ModelViewProjectionConstantBuffer {
    float worldmat[16];
    float worldviewmat[16];
    float worldviewprojmat[16];
};
static_assert(sizeof(ModelViewProjectionConstantBuffer) == 192);

// The vertex stage's material buffer.
struct VertexMaterialConstantBuffer {
    int32_t lightingenable;
    int32_t fogenable;
    float fogstart;
    float rcpfogrange;
};
static_assert(sizeof(VertexMaterialConstantBuffer) == 16);

// Each light: direction xyz (w unused) or position xyz and range, then colour rgba.
struct LightingConstantBuffer {
    float ambientcol[4];
    float m_dirlights[8][8];
    float m_pointlights[8][8];
};
static_assert(sizeof(LightingConstantBuffer) == 528);

// The pixel stage's material buffer.
struct PixelMaterialConstantBuffer {
    int32_t fogenable;
    float fogcol[3];
    int32_t alphatestenable;
    float alpharef;
    float pad[2];
};
static_assert(sizeof(PixelMaterialConstantBuffer) == 32);

// Varyings of the built-in pairs.
constexpr int32_t VARYING_RED = 0;
constexpr int32_t VARYING_ALPHA = 3;
constexpr int32_t VARYING_U = 4;
constexpr int32_t VARYING_V = 5;
constexpr int32_t VARYING_FOG_TEXTURED = 6;
constexpr int32_t VARYING_FOG_COLOURED = 4;

// The built-in pair behind a built-in id; null for any other id.
const ProgramDesc* builtin_program(ProgramId id);

}
