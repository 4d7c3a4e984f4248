#pragma once
// Textured quads: a whole texture of the texture table, or a part of a
// texture page given by its page entry, placed with origin, scale, angle
// (radians) and colours into the vertex batch. Each answers false when its
// texture is not in the table or its entry is null.

#include <cstdint>

struct GPUTexture;
struct TexturePageEntry;

struct QuadCorners {
    float x[4], y[4]; // top-left, top-right, bottom-right, bottom-left
};

// Marks the corners in the low bits of red and blue (shader_enable_corner_id).
void SetCornerIdEnabled(bool on);
bool IsCornerIdEnabled();

// Four colour words (top-left, top-right, bottom-right, bottom-left) of a
// 24-bit colour and alpha 0..1.
void CornerColours(uint32_t colour, float alpha, uint32_t out[4]);

void EmitQuad(GPUTexture* texture, const QuadCorners& corners, float u0, float v0, float u1, float v1,
              const uint32_t colours[4]);

bool DrawTextureExt(int32_t id, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                    float angle, uint32_t colour, float alpha);
bool DrawTexturePageEntryExt(const TexturePageEntry* e, float xorigin, float yorigin, float x, float y, float xscale,
                             float yscale, float angle, uint32_t colour, float alpha);
bool DrawTexturePart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                     float yscale, float angle, uint32_t colour, float alpha);
bool DrawTexturePageEntryPart(const TexturePageEntry* e, float left, float top, float width, float height, float x,
                              float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool DrawTextureGeneral(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                        float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
bool DrawTexturePageEntryGeneral(const TexturePageEntry* e, float left, float top, float width, float height, float x,
                                 float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                                 uint32_t c3, uint32_t c4, float alpha);
bool DrawTexturePageEntryPos(const TexturePageEntry* e, float x1, float y1, float x2, float y2, float x3, float y3,
                             float x4, float y4, uint32_t colour, float alpha);
bool DrawTextureSimple(int32_t id, float x, float y);
bool DrawTexturePageEntrySimple(const TexturePageEntry* e, float x, float y);
// Tiles over the view rectangle across and/or down; neither flag draws once.
bool DrawTexturePageEntryTiled(const TexturePageEntry* e, float xorigin, float yorigin, float x, float y,
                               float xscale, float yscale, bool tileAcross, bool tileDown, uint32_t colour,
                               float alpha);
bool DrawTextureTiled(int32_t id, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                      bool tileAcross, bool tileDown, float areaLeft, float areaTop, float areaWidth,
                      float areaHeight, uint32_t colour, float alpha);
