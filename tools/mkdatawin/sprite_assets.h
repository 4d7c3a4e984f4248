#pragma once
// Sprites of the data file: assets/sprites.txt names each sprite (its index
// is its line order) and the frames it has, each frame a shape drawn here.
// The frames of a sprite share one texture page; SPRT names their entries.

#include "host/result.h"
#include "tools/mkdatawin/chunk_bytes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mkdatawin {

struct SpriteAsset {
    std::string name;  // resource name, e.g. spr_dot
    int32_t width = 16, height = 16;
    int32_t xorigin = 0, yorigin = 0;
    std::vector<std::string> frames;  // a shape per frame
};

// "sprite NAME WIDTH HEIGHT XORIGIN YORIGIN SHAPE [SHAPE...]" lines; '#'
// starts a comment line. Shapes: disc, ring, arrow, checker, corners.
host::Result<std::vector<SpriteAsset>> parse_sprite_assets(std::string_view text);

struct RasterSprite {
    SpriteAsset asset;
    int32_t pageWidth = 0, pageHeight = 0;
    std::vector<uint8_t> rgba;  // the page: frames side by side, gutters between
    std::vector<int32_t> frameX; // left edge of each frame on the page (top is the gutter)
    // The opaque extent over all frames: left, top, right, bottom (inclusive).
    int32_t box[4] = { 0, 0, 0, 0 };
};

// Clear gutters keep filtering from bleeding between frames.
constexpr int32_t SPRITE_GUTTER = 2;

host::Result<RasterSprite> rasterise_sprite(const SpriteAsset& asset);

// The SPRT chunk: one plain bitmap record per sprite; `entries` holds the
// file offsets of each sprite's frame entries, in frame order.
void write_sprite_chunk(ChunkBytes& out, const std::vector<RasterSprite>& sprites,
                        const std::vector<std::vector<uint32_t>>& entries);

}  // namespace mkdatawin
