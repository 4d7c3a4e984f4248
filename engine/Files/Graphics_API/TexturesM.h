#pragma once
// GPU textures: the one texture record of the engine, whose device objects
// are made lazily from its pixel memory or encoded image and can be dropped
// and made again; CPU mip levels; the eight texture stages; the
// render-target stack surfaces are drawn into.

#include "host/gfx/types.h"

#include <cstdint>

// Format codes.
constexpr int32_t TEXFMT_RGBA8 = 6;
constexpr int32_t TEXFMT_R16F = 9;
constexpr int32_t TEXFMT_R32F = 10;
constexpr int32_t TEXFMT_B5G6R5 = 11;

// Record flags.
constexpr uint32_t TEXFLAG_FULL_SIZE = 0x2;
constexpr uint32_t TEXFLAG_MIPS_WANTED = 0x10;
constexpr uint32_t TEXFLAG_UNPACK_REPORTED = 0x80;
constexpr uint32_t TEXFLAG_KEEP = 0x100;
constexpr uint32_t TEXFLAG_OWN_DEPTH = 0x200;
// Our own: the oversize box was shown once for this texture.
constexpr uint32_t TEXFLAG_OVERSIZE_REPORTED = 0x10000;

// Creation flags of CreateGPUTexture.
constexpr uint32_t TEXCREATE_RENDER_TARGET = 0x2;
constexpr uint32_t TEXCREATE_DEPTH = 0x4;
constexpr uint32_t TEXCREATE_MIPS = 0x20;
constexpr uint32_t TEXCREATE_KEEP = 0x40;

// Objects flags.
constexpr uint32_t TEXOBJ_UNRESOLVED = 1;
constexpr uint32_t TEXOBJ_MULTISAMPLED = 2;
constexpr uint32_t TEXOBJ_MIP_CAPABLE = 4;
constexpr uint32_t TEXOBJ_HAS_MIPS = 8;

constexpr int32_t RENDER_TARGET_LEVELS = 9;
constexpr int32_t RENDER_TARGET_SLOTS = 5; // 4 colour, then depth
constexpr int32_t TEXTURE_STAGES = 8;

struct D3DTextureObjects {
    host::gfx::TextureDesc desc;
    host::gfx::TextureId texture;
    host::gfx::TextureId depth; // only with TEXFLAG_OWN_DEPTH
    uint32_t flags = 0;
};

struct GPUTexture {
    int32_t format = TEXFMT_RGBA8;
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLimit = 0;
    int32_t textureId = -1;
    uint32_t flags = 0;
    D3DTextureObjects* objects = nullptr;
    uint8_t* pixels = nullptr; // width * height * 4 + 16 bytes
    const uint8_t* imageData = nullptr;
    int32_t imageSize = 0;
    bool ownsImageData = false;
    GPUTexture* next = nullptr;
};

struct TextureInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 0;
    int32_t format = 0;
};

// Decodes PNG and QOI-style image data to RGBA (rows top to bottom); set by
// the image decoders. Null result: not decodable. The block is freed with
// the matching free function.
struct DecodedImage {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};
using ImageDecodeFn = DecodedImage (*)(const uint8_t* data, int32_t size, bool fullSize);
using ImageFreeFn = void (*)(uint8_t* pixels);
void SetImageDecoder(ImageDecodeFn decode, ImageFreeFn release);

GPUTexture* CreateGPUTexture(int32_t width, int32_t height, int32_t mipLimit, uint32_t flags, int32_t format);
GPUTexture* CreateTextureFromPixels(const uint8_t* pixels, int32_t width, int32_t height, TextureInfo* info);
GPUTexture* CreateTextureFromImageData(const uint8_t* data, int32_t size, TextureInfo* info, bool allowScaling);
bool ReadQOIImageSize(const uint8_t* data, int32_t size, int32_t* width, int32_t* height);
void WriteTexturePixels(GPUTexture* texture, int32_t width, int32_t height, const uint8_t* pixels);
bool UpdateTextureRegion(GPUTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
void UnloadGPUTexture(GPUTexture* texture);
void ReleaseGPUObjects(GPUTexture* texture);
void FreeGPUTexture(GPUTexture* texture);
void PrefetchGPUTexture(GPUTexture* texture);
void EnsureGPUTexture(GPUTexture* texture, bool resolve, int32_t mipMode);
void SetupD3DTexture(GPUTexture* texture, int32_t mipMode);
// One CPU mip step over 4-byte texels; `dst` holds max(w/2,1) x max(h/2,1).
void BuildMipLevel(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t& outW, int32_t& outH);
// Newest first.
GPUTexture* FirstGPUTexture();

void SetTexture(int32_t stage, GPUTexture* texture);
void SetTextureStage(int32_t stage, GPUTexture* texture, bool force);
void BindWhiteTextureAllStages();
GPUTexture* GetTextureStage(int32_t stage);
bool TextureStageHolds(int32_t stage);
// The stage the batch binds its texture on (a script shader may move it).
int32_t BaseTextureStage();

bool PushRenderTargetLevel();
bool PopRenderTargetLevel();
bool SetRenderTarget(int32_t slot, GPUTexture* texture);
void ApplyRenderTargets();
int32_t CurrentRenderTargetLevelIndex();
GPUTexture* const* CurrentRenderTargetLevel();

void CreateBuiltinTextures();
void FreeBuiltinTextures();
void RecreateScreenTarget();
void UpdateMaxTextureSize();
int32_t MaxTextureSize();
GPUTexture* GetWhiteTexture();
GPUTexture* GetScreenTarget();

// Forgets stages and target levels (a new device).
void ResetTextureModuleForDevice();

// Texture binds since the last reset (debug overlay).
uint64_t TextureBindCount();
void ResetTextureBindCount();
