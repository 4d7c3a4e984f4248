// The built-in program pairs: coloured, textured, unlit 3D and lit 3D.
//
// Their arithmetic, per pixel, in 0..255 units (t a texel channel, c the
// interpolated vertex colour channel 0..1, f the fog coordinate clamped to
// 0..1, F the fog colour channel 0..1):
//   textured:  x = t * c            coloured:  x = c * 255
//   fog on:    x = x + f * (F * 255 - x)
//   output:    round(x), held to 0..255
// Alpha test: the pixel is discarded when alpharef >= x_alpha / 255.

#include "host/gfx/program.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host::gfx {

// [SECTION] Constant views

namespace {

alignas(16) const std::byte ZERO_CONSTANTS[ConstantView::MAX_STRUCT_BYTES] {};

}

const std::byte* ConstantView::zero_bytes() { return ZERO_CONSTANTS; }

std::span<const std::byte> ConstantView::bytes(int32_t slot) const
{
    if (slot < 0 || slot >= MAX_CONSTANT_SLOTS || m_data[slot] == nullptr)
        return {};
    return { m_data[slot], m_sizes[slot] };
}

void ConstantView::set(int32_t slot, const std::byte* data, size_t size)
{
    m_data[slot] = data;
    m_sizes[slot] = data ? size : 0;
}

void ConstantView::clear()
{
    for (int32_t slot = 0; slot < MAX_CONSTANT_SLOTS; ++slot)
        set(slot, nullptr, 0);
}

namespace {

// [SECTION] Vertex stage

void transform_point(const float* m, const float* p, float* out)
{
    for (int32_t c = 0; c < 4; ++c)
        out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + p[3] * m[12 + c];
}

// L * colour + ambient, each channel at most 1; n and p in world space.
void light_colour(const LightingConstantBuffer& lights, const float* n, const float* p, float* rgb)
{
    float sum[3] = { 0.0f, 0.0f, 0.0f };
    for (int32_t k = 0; k < 8; ++k) {
        const float* dir = lights.m_dirlights[k];
        const float lambert = std::fmax(-(n[0] * dir[0] + n[1] * dir[1] + n[2] * dir[2]), 0.0f);
        for (int32_t c = 0; c < 3; ++c)
            sum[c] += lambert * dir[4 + c];
    }
    for (int32_t k = 0; k < 8; ++k) {
        const float* light = lights.m_pointlights[k];
        const float d[3] = { p[0] - light[0], p[1] - light[1], p[2] - light[2] };
        const float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (!(dist < light[3]))
            continue;
        const float lambert = std::fmax(-(n[0] * d[0] + n[1] * d[1] + n[2] * d[2]) / dist, 0.0f);
        for (int32_t c = 0; c < 3; ++c)
            sum[c] += lambert * light[4 + c];
    }
    for (int32_t c = 0; c < 3; ++c)
        rgb[c] = std::fmin(sum[c] * rgb[c] + lights.ambientcol[c], 1.0f);
}

template<bool IsTextured, bool IsLit>
void builtin_vertex(const ConstantView& constants, std::span<const VertexInput> in, std::span<VertexOutput> out)
{
    const auto& matrices = constants.as<ModelViewProjectionConstantBuffer>(BUILTIN_MATRIX_SLOT);
    const auto& material = constants.as<VertexMaterialConstantBuffer>(BUILTIN_VERTEX_MATERIAL_SLOT);
    const auto& lights = constants.as<LightingConstantBuffer>(BUILTIN_LIGHTING_SLOT);
    const int32_t fog_varying = IsTextured ? VARYING_FOG_TEXTURED : VARYING_FOG_COLOURED;
    for (size_t i = 0; i < in.size(); ++i) {
        const VertexInput& v = in[i];
        VertexOutput& o = out[i];
        const float p[4] = { v.position[0], v.position[1], v.position[2], 1.0f };
        transform_point(matrices.worldviewprojmat, p, o.position);
        float colour[4] = { v.colour[0], v.colour[1], v.colour[2], v.colour[3] };
        if constexpr (IsLit) {
            if (material.lightingenable) {
                const float* w = matrices.worldmat;
                float n[3];
                for (int32_t c = 0; c < 3; ++c)
                    n[c] = v.normal[0] * w[c] + v.normal[1] * w[4 + c] + v.normal[2] * w[8 + c];
                const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                if (length > 0.0f) {
                    for (float& component : n)
                        component /= length;
                }
                float world[4];
                transform_point(w, p, world);
                light_colour(lights, n, world, colour);
            }
        }
        std::memcpy(o.varyings, colour, sizeof colour);
        if constexpr (IsTextured) {
            o.varyings[VARYING_U] = v.texcoord[0][0];
            o.varyings[VARYING_V] = v.texcoord[0][1];
        }
        float fog = 0.0f;
        if (material.fogenable) {
            const float* m = matrices.worldviewmat;
            const float view_z = p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + p[3] * m[14];
            fog = (view_z - material.fogstart) * material.rcpfogrange;
        }
        o.varyings[fog_varying] = fog;
    }
}

// [SECTION] Pixel stage

uint32_t round_channel(float x)
{
    if (!(x > 0.0f))
        return 0;
    if (x >= 255.0f)
        return 255;
    return static_cast<uint32_t>(x + 0.5f);
}

// A flat colour that is exactly k / 255 per channel: its products with
// texels round the same in integers as in floats (t * k / 255 is never
// half way), so the integer path gives the float path's result.
bool flat_bytes(PixelSpan& span, uint32_t* k)
{
    for (int32_t c = 0; c < 4; ++c) {
        if (!span.is_flat(VARYING_RED + c))
            return false;
        const float scaled = span.flat_value(VARYING_RED + c) * 255.0f;
        if (!(scaled >= 0.0f && scaled <= 255.0f))
            return false;
        k[c] = static_cast<uint32_t>(scaled + 0.5f);
        if (std::fabs(scaled - static_cast<float>(k[c])) > 1e-3f)
            return false;
    }
    return true;
}

void alpha_test(PixelSpan& span, const PixelMaterialConstantBuffer& material, const float* alpha_255)
{
    const int32_t count = span.count();
    for (int32_t i = 0; i < count; ++i) {
        if (material.alpharef >= alpha_255[i] / 255.0f)
            span.keep[i] = 0;
    }
}

// x per channel in 0..255 units, fog applied, rounded into the output.
void finish_float(PixelSpan& span, const PixelMaterialConstantBuffer& material, int32_t fog_varying,
    float (*x)[TILE_SIZE])
{
    const int32_t count = span.count();
    if (material.fogenable) {
        const float* fog = span.varying(fog_varying);
        for (int32_t c = 0; c < 3; ++c) {
            const float target = material.fogcol[c] * 255.0f;
            for (int32_t i = 0; i < count; ++i) {
                const float f = std::clamp(fog[i], 0.0f, 1.0f);
                x[c][i] = x[c][i] + f * (target - x[c][i]);
            }
        }
    }
    if (material.alphatestenable)
        alpha_test(span, material, x[3]);
    for (int32_t i = 0; i < count; ++i) {
        span.colour[i] = round_channel(x[0][i]) | (round_channel(x[1][i]) << 8) | (round_channel(x[2][i]) << 16)
            | (round_channel(x[3][i]) << 24);
    }
}

void coloured_pixel(PixelSpan& span)
{
    const auto& material = span.constants().as<PixelMaterialConstantBuffer>(BUILTIN_PIXEL_MATERIAL_SLOT);
    const int32_t count = span.count();
    uint32_t k[4];
    if (!material.fogenable && !material.alphatestenable && flat_bytes(span, k)) {
        const uint32_t colour = k[0] | (k[1] << 8) | (k[2] << 16) | (k[3] << 24);
        std::fill(span.colour, span.colour + count, colour);
        return;
    }
    float x[4][TILE_SIZE];
    for (int32_t c = 0; c < 4; ++c) {
        const float* value = span.varying(VARYING_RED + c);
        for (int32_t i = 0; i < count; ++i)
            x[c][i] = value[i] * 255.0f;
    }
    finish_float(span, material, VARYING_FOG_COLOURED, x);
}

void textured_pixel(PixelSpan& span)
{
    const auto& material = span.constants().as<PixelMaterialConstantBuffer>(BUILTIN_PIXEL_MATERIAL_SLOT);
    const int32_t count = span.count();
    uint32_t* texels = span.colour; // sampled in place, then modulated
    span.sample(0, VARYING_U, VARYING_V, texels);
    uint32_t k[4];
    if (!material.fogenable && flat_bytes(span, k)) {
        if (material.alphatestenable) {
            const float alpha = span.flat_value(VARYING_ALPHA);
            for (int32_t i = 0; i < count; ++i) {
                if (material.alpharef >= static_cast<float>(texels[i] >> 24) * alpha / 255.0f)
                    span.keep[i] = 0;
            }
        }
        if ((k[0] & k[1] & k[2] & k[3]) == 255)
            return;
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t t = texels[i];
            uint32_t out = 0;
            for (int32_t c = 0; c < 4; ++c)
                out |= ((((t >> (8 * c)) & 0xFFu) * k[c] + 127) / 255) << (8 * c);
            texels[i] = out;
        }
        return;
    }
    float x[4][TILE_SIZE];
    for (int32_t c = 0; c < 4; ++c) {
        const float* value = span.varying(VARYING_RED + c);
        for (int32_t i = 0; i < count; ++i)
            x[c][i] = static_cast<float>((texels[i] >> (8 * c)) & 0xFFu) * value[i];
    }
    finish_float(span, material, VARYING_FOG_TEXTURED, x);
}

constexpr ProgramDesc COLOURED { "coloured", builtin_vertex<false, false>, coloured_pixel, 5,
    INPUT_POSITION | INPUT_COLOUR };
constexpr ProgramDesc TEXTURED { "textured", builtin_vertex<true, false>, textured_pixel, 7,
    INPUT_POSITION | INPUT_COLOUR | INPUT_TEXCOORD0 };
constexpr ProgramDesc UNLIT { "unlit", builtin_vertex<true, false>, textured_pixel, 7,
    INPUT_POSITION | INPUT_NORMAL | INPUT_COLOUR | INPUT_TEXCOORD0 };
constexpr ProgramDesc LIT { "lit", builtin_vertex<true, true>, textured_pixel, 7,
    INPUT_POSITION | INPUT_NORMAL | INPUT_COLOUR | INPUT_TEXCOORD0 };

}

const ProgramDesc* builtin_program(ProgramId id)
{
    if (id == PROGRAM_COLOURED)
        return &COLOURED;
    if (id == PROGRAM_TEXTURED)
        return &TEXTURED;
    if (id == PROGRAM_UNLIT)
        return &UNLIT;
    if (id == PROGRAM_LIT)
        return &LIT;
    return nullptr;
}

}
