#include "tools/mkdatawin/sprite_assets.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace mkdatawin {

namespace {

constexpr int32_t MAX_SIDE = 256;

host::Error error(const std::string& text) { return host::Error(text); }

struct Rgba {
    uint8_t r, g, b, a;
};

// The colour of a shape at pixel (x, y) of a w x h frame; alpha 0 outside it.
// Shapes are white where they take a tint, with a red mark that shows turns.
bool shade(const std::string& shape, int32_t x, int32_t y, int32_t w, int32_t h, Rgba& out)
{
    const float cx = float(w) / 2, cy = float(h) / 2;
    const float px = float(x) + 0.5f - cx, py = float(y) + 0.5f - cy;
    const float r = std::min(cx, cy);
    const float d = std::sqrt(px * px + py * py);
    if (shape == "disc") {
        out = { 255, 255, 255, uint8_t(d <= r - 0.5f ? 255 : 0) };
    } else if (shape == "ring") {
        out = { 255, 255, 255, uint8_t(d <= r - 0.5f && d >= r - 3.5f ? 255 : 0) };
    } else if (shape == "arrow") {
        // Points right: the tip at the right edge, the base at the left.
        const float t = float(x) / float(std::max(w - 1, 1));
        const bool inside = std::fabs(py) <= (1.0f - t) * cy;
        out = { 255, 255, 255, uint8_t(inside ? 255 : 0) };
    } else if (shape == "checker") {
        const bool light = ((x / 4) + (y / 4)) % 2 == 0;
        out = light ? Rgba { 255, 255, 255, 255 } : Rgba { 96, 96, 96, 255 };
    } else if (shape == "corners") {
        // A white frame with a red top-left and a blue bottom-right corner.
        const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
        if (x < w / 3 && y < h / 3)
            out = { 255, 0, 0, 255 };
        else if (x >= w - w / 3 && y >= h - h / 3)
            out = { 0, 0, 255, 255 };
        else
            out = { 255, 255, 255, uint8_t(edge ? 255 : 0) };
    } else {
        return false;
    }
    if (out.a == 0)
        out = { 0, 0, 0, 0 };
    return true;
}

}  // namespace

host::Result<std::vector<SpriteAsset>> parse_sprite_assets(std::string_view text)
{
    std::vector<SpriteAsset> sprites;
    std::istringstream lines { std::string(text) };
    std::string line;
    int32_t number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#')
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (word != "sprite")
            return error(where + "unknown word " + word);
        SpriteAsset s;
        if (!(words >> s.name >> s.width >> s.height >> s.xorigin >> s.yorigin))
            return error(where + "sprite NAME WIDTH HEIGHT XORIGIN YORIGIN SHAPE...");
        if (s.width < 1 || s.height < 1 || s.width > MAX_SIDE || s.height > MAX_SIDE)
            return error(where + "size outside 1.." + std::to_string(MAX_SIDE));
        while (words >> word)
            s.frames.push_back(word);
        if (s.frames.empty())
            return error(where + "a sprite needs a frame");
        sprites.push_back(std::move(s));
    }
    return sprites;
}

host::Result<RasterSprite> rasterise_sprite(const SpriteAsset& asset)
{
    RasterSprite out;
    out.asset = asset;
    const int32_t frames = int32_t(asset.frames.size());
    out.pageWidth = SPRITE_GUTTER + frames * (asset.width + SPRITE_GUTTER);
    out.pageHeight = asset.height + 2 * SPRITE_GUTTER;
    out.rgba.assign(size_t(out.pageWidth) * size_t(out.pageHeight) * 4, 0);
    int32_t box[4] = { asset.width, asset.height, -1, -1 };
    for (int32_t f = 0; f < frames; ++f) {
        const int32_t left = SPRITE_GUTTER + f * (asset.width + SPRITE_GUTTER);
        out.frameX.push_back(left);
        for (int32_t y = 0; y < asset.height; ++y)
            for (int32_t x = 0; x < asset.width; ++x) {
                Rgba c {};
                if (!shade(asset.frames[size_t(f)], x, y, asset.width, asset.height, c))
                    return error(asset.name + ": unknown shape " + asset.frames[size_t(f)]);
                uint8_t* p = &out.rgba[(size_t(y + SPRITE_GUTTER) * size_t(out.pageWidth) + size_t(left + x)) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
                if (c.a != 0) {
                    box[0] = std::min(box[0], x);
                    box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x);
                    box[3] = std::max(box[3], y);
                }
            }
    }
    if (box[2] < 0)
        std::fill(std::begin(box), std::end(box), 0);
    std::copy(std::begin(box), std::end(box), out.box);
    return out;
}

void write_sprite_chunk(ChunkBytes& out, const std::vector<RasterSprite>& sprites,
                        const std::vector<std::vector<uint32_t>>& entries)
{
    const uint32_t size = out.begin("SPRT");
    out.u32(static_cast<uint32_t>(sprites.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < sprites.size(); ++i)
        slots.push_back(out.reserve());
    for (size_t i = 0; i < sprites.size(); ++i) {
        const RasterSprite& s = sprites[i];
        const uint32_t name = out.text(s.asset.name);
        out.patch(slots[i], out.at());
        out.u32(name);
        out.u32(static_cast<uint32_t>(s.asset.width));
        out.u32(static_cast<uint32_t>(s.asset.height));
        // Box: left, right, bottom, top.
        for (int32_t v : { s.box[0], s.box[2], s.box[3], s.box[1] })
            out.u32(static_cast<uint32_t>(v));
        out.u32(1); // transparent
        out.u32(0); // smooth
        out.u32(1); // preload
        out.u32(0); // automatic box
        out.u32(0); // box collisions: no masks are written
        out.u32(static_cast<uint32_t>(s.asset.xorigin));
        out.u32(static_cast<uint32_t>(s.asset.yorigin));
        out.u32(static_cast<uint32_t>(entries[i].size()));
        for (uint32_t e : entries[i])
            out.u32(e);
        out.u32(0); // packed masks
    }
    out.end(size);
}

}  // namespace mkdatawin
