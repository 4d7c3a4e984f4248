// Texel formats: sizes, conversion to and from the device's stored words,
// texture storage, and the fixed vertex layouts.

#include "host/gfx/device_state.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace host::gfx {

namespace {

uint32_t unorm8_from_float(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<uint32_t>(value * 255.0f + 0.5f);
}

float half_to_float(uint16_t half)
{
    const uint32_t sign = (half >> 15) & 1;
    const int32_t exponent = (half >> 10) & 0x1F;
    const uint32_t mantissa = half & 0x3FF;
    float value;
    if (exponent == 0)
        value = std::ldexp(static_cast<float>(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? NAN : INFINITY;
    else
        value = std::ldexp(static_cast<float>(mantissa | 0x400), exponent - 25);
    return sign ? -value : value;
}

// round(v / 31 * 255) and round(v / 63 * 255): the unorm value itself, not
// bit replication, which is off by one for a few values.
uint32_t widen5(uint32_t v) { return (v * 255 + 15) / 31; }
uint32_t widen6(uint32_t v) { return (v * 255 + 31) / 63; }

uint32_t red_only(float red) { return unorm8_from_float(red) | 0xFF000000u; }

}

int32_t bytes_per_texel(Format format)
{
    switch (format) {
    case Format::Rgba8:
    case Format::Bgra8:
    case Format::R32Float:
    case Format::D24S8:
        return 4;
    case Format::B5G6R5:
    case Format::R16Float:
        return 2;
    }
    return 4;
}

void convert_in(Format format, const uint8_t* src, int32_t count, uint32_t* dst)
{
    switch (format) {
    case Format::Rgba8:
    case Format::D24S8:
        std::memcpy(dst, src, static_cast<size_t>(count) * 4);
        return;
    case Format::Bgra8:
        for (int32_t i = 0; i < count; ++i, src += 4)
            dst[i] = src[2] | (src[1] << 8) | (src[0] << 16) | (static_cast<uint32_t>(src[3]) << 24);
        return;
    case Format::B5G6R5:
        for (int32_t i = 0; i < count; ++i, src += 2) {
            const uint32_t texel = src[0] | (src[1] << 8);
            dst[i] = widen5(texel >> 11) | (widen6((texel >> 5) & 0x3F) << 8) | (widen5(texel & 0x1F) << 16)
                | 0xFF000000u;
        }
        return;
    case Format::R16Float:
        for (int32_t i = 0; i < count; ++i, src += 2)
            dst[i] = red_only(half_to_float(static_cast<uint16_t>(src[0] | (src[1] << 8))));
        return;
    case Format::R32Float:
        for (int32_t i = 0; i < count; ++i, src += 4) {
            float value;
            std::memcpy(&value, src, 4);
            dst[i] = red_only(value);
        }
        return;
    }
}

Result<std::unique_ptr<TextureStore>> make_texture_store(const TextureDesc& desc)
{
    if (desc.sample_count != 1)
        return Error("multisampled textures are not supported");
    if (desc.width < 1 || desc.height < 1 || desc.width > MAX_TEXTURE_SIZE || desc.height > MAX_TEXTURE_SIZE)
        return Error("texture size out of range");
    const int32_t full_chain = std::bit_width(static_cast<uint32_t>(std::max(desc.width, desc.height)));
    if (desc.mip_levels < 1 || desc.mip_levels > full_chain)
        return Error("bad mip level count");
    const bool is_depth = desc.format == Format::D24S8;
    if (is_depth != ((desc.bind & BIND_DEPTH_STENCIL) != 0))
        return Error("depth-stencil binding needs the depth-stencil format, and only it");
    if (is_depth && (desc.bind & (BIND_SAMPLED | BIND_RENDER_TARGET)))
        return Error("depth-stencil textures are neither sampled nor colour targets");
    if ((desc.bind & BIND_RENDER_TARGET) && desc.format != Format::Rgba8 && desc.format != Format::Bgra8)
        return Error("colour targets are RGBA8 or BGRA8");
    if ((desc.bind & (BIND_SAMPLED | BIND_RENDER_TARGET | BIND_DEPTH_STENCIL)) == 0)
        return Error("texture without a binding");

    auto store = std::make_unique<TextureStore>();
    store->desc = desc;
    mark_written(*store);
    store->texels.resize(static_cast<size_t>(desc.mip_levels));
    store->views.resize(static_cast<size_t>(desc.mip_levels));
    int32_t width = desc.width;
    int32_t height = desc.height;
    for (int32_t level = 0; level < desc.mip_levels; ++level) {
        auto& texels = store->texels[static_cast<size_t>(level)];
        texels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
        TextureLevel& view = store->views[static_cast<size_t>(level)];
        view.texels = texels.data();
        view.width = width;
        view.height = height;
        view.mask_x = std::has_single_bit(static_cast<uint32_t>(width)) ? width - 1 : -1;
        view.mask_y = std::has_single_bit(static_cast<uint32_t>(height)) ? height - 1 : -1;
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return store;
}

// [SECTION] Vertex layouts

InputLayout& InputLayout::add(Semantic semantic, uint8_t index, ElementFormat format, uint16_t offset)
{
    VERIFY(count < elements.size());
    elements[count++] = InputElement { semantic, index, format, offset };
    return *this;
}

InputLayout plain_vertex_layout()
{
    InputLayout layout;
    layout.add(Semantic::Position, 0, ElementFormat::Float3, 0).add(Semantic::Colour, 0, ElementFormat::UByte4Norm, 12);
    return layout;
}

InputLayout textured_vertex_layout()
{
    InputLayout layout;
    layout.add(Semantic::TexCoord, 0, ElementFormat::Float2, 0)
        .add(Semantic::Colour, 0, ElementFormat::UByte4Norm, 8)
        .add(Semantic::Position, 0, ElementFormat::Float3, 12);
    return layout;
}

InputLayout normal_vertex_layout()
{
    InputLayout layout;
    layout.add(Semantic::Position, 0, ElementFormat::Float3, 0)
        .add(Semantic::Normal, 0, ElementFormat::Float3, 12)
        .add(Semantic::Colour, 0, ElementFormat::UByte4Norm, 24)
        .add(Semantic::TexCoord, 0, ElementFormat::Float2, 28);
    return layout;
}

}
