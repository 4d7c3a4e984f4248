#include "engine/Files/Graphics_API/TexturesM.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Files/Graphics_API/StateManagerM.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"
#include "engine/Services/Services_Run.h"
#include "host/gfx/device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// [SECTION] Records and creation
// [SECTION] Device objects and mip levels
// [SECTION] Texture stages
// [SECTION] Render-target stack
// [SECTION] Built-in textures

namespace gfx = host::gfx;

namespace {

constexpr uint32_t MAGIC_RAW = 0x20574152;  // "RAW "
constexpr uint32_t MAGIC_PNG = 0x474E5089;
constexpr uint32_t MAGIC_QOI = 0x716F6966;  // "fioq"
constexpr uint32_t MAGIC_QOIZ = 0x716F7A32; // "2zoq"
constexpr int32_t DEVICE_MAX_SIDE = 16384;

struct TextureModule {
    GPUTexture* list = nullptr;
    GPUTexture* stages[TEXTURE_STAGES] {};
    GPUTexture* levels[RENDER_TARGET_LEVELS][RENDER_TARGET_SLOTS] {};
    int32_t level = 0;
    GPUTexture* white = nullptr;
    GPUTexture* screen = nullptr;
    int32_t maxTextureSize = 2048;
    uint64_t binds = 0;
    ImageDecodeFn decode = nullptr;
    ImageFreeFn release = nullptr;
    std::vector<uint8_t> scratch[2]; // mip levels, reused
};
TextureModule g_tx;

uint32_t read_u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t read_u16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t read_be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]); }

int32_t round_up_pow2(int32_t v, int32_t cap)
{
    int32_t p = 1;
    while (p < v && p < cap)
        p <<= 1;
    return std::min(p, cap);
}

bool to_device_format(int32_t format, gfx::Format& out)
{
    switch (format) {
    case TEXFMT_RGBA8: out = gfx::Format::Rgba8; return true;
    case TEXFMT_R16F: out = gfx::Format::R16Float; return true;
    case TEXFMT_R32F: out = gfx::Format::R32Float; return true;
    case TEXFMT_B5G6R5: out = gfx::Format::B5G6R5; return true;
    default: return false;
    }
}

void link(GPUTexture* t)
{
    t->next = g_tx.list;
    g_tx.list = t;
}

void unlink(GPUTexture* t)
{
    for (GPUTexture** p = &g_tx.list; *p; p = &(*p)->next) {
        if (*p == t) {
            *p = t->next;
            return;
        }
    }
}


}

void SetImageDecoder(ImageDecodeFn decode, ImageFreeFn release)
{
    g_tx.decode = decode;
    g_tx.release = release;
}

// [SECTION] Records and creation

GPUTexture* CreateGPUTexture(int32_t width, int32_t height, int32_t mipLimit, uint32_t flags, int32_t format)
{
    auto* t = new GPUTexture;
    t->format = format;
    link(t);
    if (flags & TEXCREATE_MIPS)
        t->flags |= TEXFLAG_MIPS_WANTED;
    if (flags & TEXCREATE_KEEP)
        t->flags |= TEXFLAG_KEEP;
    if (width <= 0 || height <= 0)
        return t;
    if (flags & TEXCREATE_RENDER_TARGET) {
        t->width = width;
        t->height = height;
        if (flags & TEXCREATE_DEPTH)
            t->flags |= TEXFLAG_OWN_DEPTH;
        return t;
    }
    t->width = round_up_pow2(width, g_tx.maxTextureSize);
    t->height = round_up_pow2(height, g_tx.maxTextureSize);
    t->mipLimit = mipLimit;
    t->pixels = new uint8_t[size_t(t->width) * size_t(t->height) * 4 + 16];
    return t;
}

GPUTexture* CreateTextureFromPixels(const uint8_t* pixels, int32_t width, int32_t height, TextureInfo* info)
{
    GPUTexture* t = CreateGPUTexture(width, height, 0, 0, TEXFMT_RGBA8);
    if (info)
        *info = { t->width, t->height, 32, TEXFMT_RGBA8 };
    WriteTexturePixels(t, width, height, pixels);
    return t;
}

bool ReadQOIImageSize(const uint8_t* data, int32_t, int32_t* width, int32_t* height)
{
    *width = int32_t(read_u16(data + 4));
    *height = int32_t(read_u16(data + 6));
    return true;
}

GPUTexture* CreateTextureFromImageData(const uint8_t* data, int32_t size, TextureInfo* info, bool allowScaling)
{
    if (data == nullptr || size < 16)
        return nullptr;
    const uint32_t magic = read_u32(data);
    GPUTexture* t = nullptr;
    TextureInfo local;
    if (magic == MAGIC_RAW) {
        t = CreateGPUTexture(0, 0, 0, 0, read_u32(data + 12) == 1 ? TEXFMT_B5G6R5 : TEXFMT_RGBA8);
        t->width = int32_t(read_u32(data + 4));
        t->height = int32_t(read_u32(data + 8));
        local = { t->width, t->height, t->format == TEXFMT_B5G6R5 ? 16 : 32, t->format };
    } else if (magic == MAGIC_PNG || magic == MAGIC_QOI || magic == MAGIC_QOIZ) {
        t = CreateGPUTexture(0, 0, 0, 0, TEXFMT_RGBA8);
        t->width = t->height = 1;
        if (!allowScaling)
            t->flags |= TEXFLAG_FULL_SIZE;
        if (magic == MAGIC_PNG) {
            // IHDR follows the 8-byte signature: length, type, width, height.
            if (size >= 24 && read_be32(data + 12) == 0x49484452) {
                t->width = int32_t(read_be32(data + 16));
                t->height = int32_t(read_be32(data + 20));
            } else {
                GraphicsDebugOutput("an error occured");
            }
        } else {
            ReadQOIImageSize(data, size, &t->width, &t->height);
        }
        local = { t->width, t->height, 32, TEXFMT_RGBA8 };
    } else {
        return nullptr;
    }
    t->imageData = data;
    t->imageSize = size;
    if (info)
        *info = local;
    return t;
}

void WriteTexturePixels(GPUTexture* t, int32_t width, int32_t height, const uint8_t* pixels)
{
    if (t == nullptr || width <= 0 || height <= 0 || t->width <= 0 || t->height <= 0 || t->pixels == nullptr)
        return;
    if (t->format != TEXFMT_B5G6R5) {
        const int32_t w = std::min(width, t->width);
        const int32_t h = std::min(height, t->height);
        const size_t pitch = size_t(t->width) * 4;
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* row = t->pixels + size_t(y) * pitch;
            std::memcpy(row, pixels + size_t(y) * size_t(width) * 4, size_t(w) * 4);
            // Repeat the edge so bilinear sampling at it stays inside the image.
            if (w < t->width)
                std::memcpy(row + size_t(w) * 4, row + size_t(w - 1) * 4, 4);
        }
        if (h < t->height) {
            const size_t bytes = size_t(std::min(w + 1, t->width)) * 4;
            std::memcpy(t->pixels + size_t(h) * pitch, t->pixels + size_t(h - 1) * pitch, bytes);
        }
    }
    gfx::Device* device = GetGraphicsDevice();
    if (t->objects && device)
        (void)device->update_texture(t->objects->texture, 0, { 0, 0, t->width, t->height }, t->pixels, size_t(t->width) * 4);
}

bool UpdateTextureRegion(GPUTexture* t, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (t == nullptr || t->pixels == nullptr)
        return false;
    gfx::Device* device = GetGraphicsDevice();
    if (t->objects == nullptr || device == nullptr)
        return true;
    const int32_t left = std::max(x, 0), top = std::max(y, 0);
    const int32_t right = std::min(x + width, t->width), bottom = std::min(y + height, t->height);
    if (right <= left || bottom <= top)
        return true;
    // Rows are read straight from pixel memory with its own pitch.
    const uint8_t* start = t->pixels + (size_t(top) * size_t(t->width) + size_t(left)) * 4;
    (void)device->update_texture(t->objects->texture, 0, { left, top, right - left, bottom - top }, start, size_t(t->width) * 4);
    return true;
}

void ReleaseGPUObjects(GPUTexture* t)
{
    if (t == nullptr)
        return;
    if (t->flags & TEXFLAG_UNPACK_REPORTED)
        t->flags &= ~TEXFLAG_UNPACK_REPORTED;
    if (t->objects == nullptr)
        return;
    if (gfx::Device* device = GetGraphicsDevice()) {
        device->destroy_texture(t->objects->texture);
        if (t->objects->depth.is_valid())
            device->destroy_texture(t->objects->depth);
    }
    delete t->objects;
    t->objects = nullptr;
}

void UnloadGPUTexture(GPUTexture* t)
{
    if (t == nullptr)
        return;
    BatchForgetTexture(t);
    for (int32_t level = 0; level <= g_tx.level; ++level)
        for (GPUTexture*& slot : g_tx.levels[level])
            if (slot == t)
                slot = nullptr;
    ReleaseGPUObjects(t);
}

void FreeGPUTexture(GPUTexture* t)
{
    if (t == nullptr)
        return;
    BatchForgetTexture(t);
    if (t != g_tx.screen) {
        for (int32_t level = 0; level <= g_tx.level; ++level) {
            for (int32_t slot = 0; slot < 4; ++slot) {
                if (g_tx.levels[level][slot] == t) {
                    ReportRuntimeError("Cannot free this surface - call surface_reset_target before calling surface_free\n");
                    return;
                }
            }
        }
    }
    for (int32_t level = 0; level <= g_tx.level; ++level)
        for (GPUTexture*& slot : g_tx.levels[level])
            if (slot == t)
                slot = nullptr;
    for (int32_t stage = 0; stage < TEXTURE_STAGES; ++stage)
        if (g_tx.stages[stage] == t)
            SetTexture(stage, nullptr);
    ReleaseGPUObjects(t);
    if (t->ownsImageData)
        delete[] t->imageData;
    delete[] t->pixels;
    unlink(t);
    if (t == g_tx.white)
        g_tx.white = nullptr;
    if (t == g_tx.screen)
        g_tx.screen = nullptr;
    delete t;
}

GPUTexture* FirstGPUTexture() { return g_tx.list; }

// [SECTION] Device objects and mip levels

namespace {

}

// Level k+1 from level k: 2x2 averages, or pairs once one side is 1;
// channels truncated, an odd last row or column dropped.
void BuildMipLevel(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t& outW, int32_t& outH)
{
    outW = std::max(w / 2, 1);
    outH = std::max(h / 2, 1);
    for (int32_t y = 0; y < outH; ++y) {
        for (int32_t x = 0; x < outW; ++x) {
            uint8_t* out = dst + (size_t(y) * size_t(outW) + size_t(x)) * 4;
            if (w > 1 && h > 1) {
                const uint8_t* a = src + (size_t(2 * y) * size_t(w) + size_t(2 * x)) * 4;
                const uint8_t* c = a + size_t(w) * 4;
                for (int32_t k = 0; k < 4; ++k)
                    out[k] = uint8_t((a[k] + a[4 + k] + c[k] + c[4 + k]) / 4);
            } else {
                const size_t i0 = w > 1 ? size_t(2 * x) : size_t(2 * y);
                const uint8_t* a = src + i0 * 4;
                const uint8_t* b = a + 4;
                for (int32_t k = 0; k < 4; ++k)
                    out[k] = uint8_t((a[k] + b[k]) / 2);
            }
        }
    }
}

namespace {

int32_t highest_bit(int32_t v)
{
    int32_t n = 0;
    while (v > 1) {
        v >>= 1;
        ++n;
    }
    return n;
}

void report_oversize(GPUTexture* t)
{
    if (t->flags & TEXFLAG_OVERSIZE_REPORTED)
        return;
    t->flags |= TEXFLAG_OVERSIZE_REPORTED;
    char text[256];
    std::snprintf(text, sizeof text,
        "Attempting to create a texture of size %d x %d in SetupD3DTexture, this is bigger than the maximum allowable dimension (%d)\n",
        t->width, t->height, DEVICE_MAX_SIDE);
    GetRunServices().MessageBoxUTF8(text, "");
}

}

void SetupD3DTexture(GPUTexture* t, int32_t mipMode)
{
    gfx::Device* device = GetGraphicsDevice();
    if (t == nullptr || device == nullptr)
        return;
    const uint8_t* texels = nullptr;
    DecodedImage decoded;
    int32_t width = t->width, height = t->height;
    if (t->imageData) {
        const uint32_t magic = read_u32(t->imageData);
        if (magic == MAGIC_RAW) {
            const int64_t bytes = int64_t(width) * height * (t->format == TEXFMT_B5G6R5 ? 2 : 4);
            if (width <= 0 || height <= 0 || bytes > int64_t(t->imageSize) - 16)
                return; // a damaged header never reads past the data
            texels = t->imageData + 16;
        } else if (g_tx.decode) {
            decoded = g_tx.decode(t->imageData, t->imageSize, (t->flags & TEXFLAG_FULL_SIZE) != 0);
            if (decoded.pixels == nullptr)
                return;
            texels = decoded.pixels;
            width = decoded.width;
            height = decoded.height;
        } else {
            return;
        }
    } else if (t->pixels) {
        texels = t->pixels;
    }
    auto free_decoded = [&] {
        if (decoded.pixels && g_tx.release)
            g_tx.release(decoded.pixels);
    };
    if (width > DEVICE_MAX_SIDE || height > DEVICE_MAX_SIDE) {
        report_oversize(t);
        free_decoded();
        return;
    }
    gfx::TextureDesc desc;
    if (width <= 0 || height <= 0 || !to_device_format(t->format, desc.format)) {
        free_decoded();
        return;
    }
    desc.width = width;
    desc.height = height;
    desc.bind = gfx::BIND_SAMPLED;
    const bool mipCapable = texels && (t->format == TEXFMT_RGBA8 || t->format == TEXFMT_R32F);
    int32_t levels = 1;
    if (mipCapable && (mipMode == 1 || (mipMode == 2 && (t->flags & TEXFLAG_MIPS_WANTED)))) {
        levels = highest_bit(std::max(width, height)) + 1;
        if (t->mipLimit > 0)
            levels = std::min(levels, t->mipLimit + 1);
    }
    desc.mip_levels = levels;
    const bool target = texels == nullptr;
    if (target)
        desc.bind |= gfx::BIND_RENDER_TARGET;
    auto made = device->create_texture(desc);
    CheckD3DResult(!made.is_error(), "GR_D3D_Device->CreateTexture2D", "Files/Graphics_API/WinMetro/TexturesM", __LINE__);
    if (made.is_error()) {
        free_decoded();
        return;
    }
    auto* objects = new D3DTextureObjects;
    objects->desc = desc;
    objects->texture = made.value();
    if (mipCapable)
        objects->flags |= TEXOBJ_MIP_CAPABLE;
    if (texels) {
        const int32_t bpt = gfx::bytes_per_texel(desc.format);
        (void)device->update_texture(objects->texture, 0, { 0, 0, width, height }, texels, size_t(width) * size_t(bpt));
        if (levels > 1) {
            const size_t scratchBytes = size_t(std::max(width / 2, 1)) * size_t(std::max(height / 2, 1)) * 4;
            for (auto& s : g_tx.scratch)
                if (s.size() < scratchBytes)
                    s.resize(scratchBytes);
            const uint8_t* src = texels;
            int32_t w = width, h = height;
            for (int32_t level = 1; level < levels && (w > 1 || h > 1); ++level) {
                uint8_t* dst = g_tx.scratch[level & 1].data();
                int32_t nw, nh;
                BuildMipLevel(src, w, h, dst, nw, nh);
                (void)device->update_texture(objects->texture, level, { 0, 0, nw, nh }, dst, size_t(nw) * 4);
                src = dst;
                w = nw;
                h = nh;
            }
            objects->flags |= TEXOBJ_HAS_MIPS;
        }
    }
    if (target && (t->flags & TEXFLAG_OWN_DEPTH)) {
        gfx::TextureDesc depth;
        depth.width = width;
        depth.height = height;
        depth.format = gfx::Format::D24S8;
        depth.bind = gfx::BIND_DEPTH_STENCIL;
        auto depthMade = device->create_texture(depth);
        CheckD3DResult(!depthMade.is_error(), "GR_D3D_Device->CreateDepthStencilView", "Files/Graphics_API/WinMetro/TexturesM", __LINE__);
        if (!depthMade.is_error())
            objects->depth = depthMade.value();
    }
    t->objects = objects;
    free_decoded();
    t->flags |= TEXFLAG_UNPACK_REPORTED;
}

void EnsureGPUTexture(GPUTexture* t, bool resolve, int32_t mipMode)
{
    (void)resolve; // targets are never multisampled here, so nothing waits to be resolved
    if (t == nullptr)
        return;
    if (D3DTextureObjects* o = t->objects) {
        const bool hasMips = (o->flags & TEXOBJ_HAS_MIPS) != 0;
        const bool capable = (o->flags & TEXOBJ_MIP_CAPABLE) != 0;
        bool rebuild = false;
        if (mipMode == 0)
            rebuild = hasMips;
        else if (mipMode == 1)
            rebuild = capable && !hasMips;
        else if (mipMode == 2)
            rebuild = capable && ((t->flags & TEXFLAG_MIPS_WANTED) != 0) != hasMips;
        if (rebuild) {
            ReleaseGPUObjects(t);
            SetupD3DTexture(t, mipMode);
        }
    }
    if (t->objects == nullptr)
        SetupD3DTexture(t, mipMode);
}

void PrefetchGPUTexture(GPUTexture* t) { EnsureGPUTexture(t, true, int32_t(StateManager::GetSamplerState(0, 9))); }

// [SECTION] Texture stages

void SetTexture(int32_t stage, GPUTexture* texture) { SetTextureStage(stage, texture, false); }

void SetTextureStage(int32_t stage, GPUTexture* texture, bool force)
{
    if (stage < 0 || stage >= TEXTURE_STAGES)
        return;
    if (!force) {
        if (g_tx.stages[stage] == texture)
            return;
        if (g_tx.level > 0 && texture) {
            const GPUTexture* const* level = g_tx.levels[g_tx.level];
            if (level[4] == texture) {
                GraphicsDebugOutput("Trying to set texture that is also bound as depth buffer - bailing...\n");
                return;
            }
            if (std::find(level, level + 4, texture) != level + 4) {
                GraphicsDebugOutput("Trying to set texture that is also bound as surface - bailing...\n");
                return;
            }
        }
    }
    gfx::Device* device = GetGraphicsDevice();
    if (device == nullptr)
        return;
    const bool wasEmpty = g_tx.stages[stage] == nullptr;
    g_tx.stages[stage] = texture;
    if (wasEmpty && texture)
        MarkD3DDirty(D3D_DIRTY_SAMPLER0 << stage);
    if (texture) {
        EnsureGPUTexture(texture, true, int32_t(StateManager::GetAppliedSamplerState(stage, 9)));
        if (texture->objects) {
            device->set_texture(stage, texture->objects->texture);
        } else {
            g_tx.stages[stage] = nullptr;
            if (g_tx.white && g_tx.white->objects)
                device->set_texture(stage, g_tx.white->objects->texture);
        }
    } else if (g_tx.white) {
        EnsureGPUTexture(g_tx.white, false, -1);
        if (g_tx.white->objects)
            device->set_texture(stage, g_tx.white->objects->texture);
    }
    ++g_tx.binds;
}

void BindWhiteTextureAllStages()
{
    gfx::Device* device = GetGraphicsDevice();
    for (int32_t stage = 0; stage < TEXTURE_STAGES; ++stage) {
        g_tx.stages[stage] = nullptr;
        if (device && g_tx.white && g_tx.white->objects)
            device->set_texture(stage, g_tx.white->objects->texture);
    }
}

GPUTexture* GetTextureStage(int32_t stage) { return stage >= 0 && stage < TEXTURE_STAGES ? g_tx.stages[stage] : nullptr; }
bool TextureStageHolds(int32_t stage) { return GetTextureStage(stage) != nullptr; }
int32_t BaseTextureStage() { return 0; }
uint64_t TextureBindCount() { return g_tx.binds; }
void ResetTextureBindCount() { g_tx.binds = 0; }

// [SECTION] Render-target stack

bool PushRenderTargetLevel()
{
    if (g_tx.level >= RENDER_TARGET_LEVELS - 1)
        return false;
    ++g_tx.level;
    std::copy(g_tx.levels[g_tx.level - 1], g_tx.levels[g_tx.level - 1] + RENDER_TARGET_SLOTS, g_tx.levels[g_tx.level]);
    return true;
}

bool PopRenderTargetLevel()
{
    FlushVertexBatch();
    if (g_tx.level > 0)
        --g_tx.level;
    ApplyRenderTargets();
    return true;
}

bool SetRenderTarget(int32_t slot, GPUTexture* texture)
{
    FlushVertexBatch();
    if (slot < 0 || slot > 3)
        return false;
    g_tx.levels[g_tx.level][slot] = texture;
    if (slot == 0)
        g_tx.levels[g_tx.level][4] = texture;
    ApplyRenderTargets();
    return true;
}

void ApplyRenderTargets()
{
    gfx::Device* device = GetGraphicsDevice();
    if (device == nullptr)
        return;
    GPUTexture* const* level = g_tx.levels[g_tx.level];
    gfx::TextureId colour[4] {};
    bool any = false;
    for (int32_t slot = 0; slot < 4; ++slot) {
        GPUTexture* t = level[slot];
        if (t == nullptr)
            continue;
        EnsureGPUTexture(t, false, -1);
        if (t->objects == nullptr)
            continue;
        colour[slot] = t->objects->texture;
        any = true;
        for (int32_t stage = 0; stage < TEXTURE_STAGES; ++stage)
            if (g_tx.stages[stage] == t)
                SetTextureStage(stage, nullptr, true);
    }
    gfx::TextureId depth;
    if (GPUTexture* d = level[4]) {
        EnsureGPUTexture(d, false, -1);
        if (d->objects)
            depth = d->objects->depth;
    }
    if (!any && !depth.is_valid()) {
        const GraphicsDisplay& display = GetGraphicsDisplay();
        colour[0] = display.backBuffer;
        depth = display.defaultDepth;
    }
    device->set_render_targets(colour, depth);
}

int32_t CurrentRenderTargetLevelIndex() { return g_tx.level; }
GPUTexture* const* CurrentRenderTargetLevel() { return g_tx.levels[g_tx.level]; }

// [SECTION] Built-in textures

void CreateBuiltinTextures()
{
    FreeBuiltinTextures();
    g_tx.white = CreateGPUTexture(16, 16, 0, 0, TEXFMT_RGBA8);
    std::memset(g_tx.white->pixels, 0xFF, 16 * 16 * 4);
    RecreateScreenTarget();
    EnsureGPUTexture(g_tx.white, false, -1);
}

void FreeBuiltinTextures()
{
    if (g_tx.white)
        FreeGPUTexture(g_tx.white);
    if (g_tx.screen)
        FreeGPUTexture(g_tx.screen);
}

void RecreateScreenTarget()
{
    if (g_tx.screen)
        FreeGPUTexture(g_tx.screen);
    const GraphicsDisplay& display = GetGraphicsDisplay();
    g_tx.screen = CreateGPUTexture(std::max(display.backBufferWidth, 1), std::max(display.backBufferHeight, 1), 0,
        TEXCREATE_RENDER_TARGET | TEXCREATE_DEPTH | TEXCREATE_KEEP, TEXFMT_RGBA8);
    EnsureGPUTexture(g_tx.screen, false, -1);
}

void UpdateMaxTextureSize()
{
    gfx::Device* device = GetGraphicsDevice();
    g_tx.maxTextureSize = device ? device->max_texture_size() : 2048;
}

int32_t MaxTextureSize() { return g_tx.maxTextureSize; }
GPUTexture* GetWhiteTexture() { return g_tx.white; }
GPUTexture* GetScreenTarget() { return g_tx.screen; }

void ResetTextureModuleForDevice()
{
    g_tx.level = 0;
    for (auto& level : g_tx.levels)
        std::fill(level, level + RENDER_TARGET_SLOTS, nullptr);
    std::fill(g_tx.stages, g_tx.stages + TEXTURE_STAGES, nullptr);
}
