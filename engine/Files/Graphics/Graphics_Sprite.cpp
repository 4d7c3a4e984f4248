// Sprites from the data file and their drawing through the textured quads.

#include "engine/Files/Graphics/Graphics_Sprite.h"

#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics/Graphics_TextureQuad.h"
#include "engine/Files/Graphics/Graphics_View.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr float DEG_TO_RAD = 3.1415927f / 180.0f;

bool g_cullBypass = false;
std::vector<std::unique_ptr<CSprite>> g_sprites;

// Little-endian words of the image, checked against its end.
class Words {
public:
    explicit Words(std::string_view image) : m_image(image) {}
    bool fits(uint64_t at, uint64_t bytes) const { return at + bytes <= m_image.size(); }
    uint32_t u32(uint64_t at) const
    {
        uint32_t v = 0;
        std::memcpy(&v, m_image.data() + at, 4);
        return v;
    }
    int32_t i32(uint64_t at) const { return int32_t(u32(at)); }
    float f32(uint64_t at) const
    {
        float v = 0;
        std::memcpy(&v, m_image.data() + at, 4);
        return v;
    }
    bool text(uint32_t at, std::string& out) const
    {
        if (at == 0 || at >= m_image.size())
            return false;
        const std::string_view rest = m_image.substr(at);
        const size_t end = rest.find('\0');
        if (end == std::string_view::npos)
            return false;
        out.assign(rest.substr(0, end));
        return true;
    }
    const char* data() const { return m_image.data(); }

private:
    std::string_view m_image;
};

}

// [SECTION] Construction and release

void CSprite::Free()
{
    FreeFrameTextures();
    m_textures.clear();
    m_entries.clear();
    m_name.clear();
    std::fill(std::begin(m_bbox), std::end(m_bbox), 0.0f);
    m_width = m_height = 1;
    m_xOrigin = m_yOrigin = 0;
    m_frameCount = 0;
    m_transparent = true;
    m_smooth = false;
    m_preload = true;
    m_bboxMode = 0;
    m_precise = true;
    m_index = 0;
    m_kind = SPRITE_BITMAP;
    m_packedMaskCount = 0;
    m_packedMasks = 0;
    m_playbackSpeed = 30.0f;
    m_playbackSpeedType = 0;
    m_rotatedBox = false;
    m_maskPerFrame = true;
}

void CSprite::FreeFrameTextures()
{
    for (int32_t& id : m_textures)
        if (id >= 0) {
            FreeTexture(id);
            id = -1;
        }
}

void CSprite::SetFrameTextures(std::vector<int32_t> ids, int32_t width, int32_t height, int32_t xorigin,
                               int32_t yorigin)
{
    Free();
    m_textures = std::move(ids);
    m_frameCount = int32_t(m_textures.size());
    m_width = width;
    m_height = height;
    m_xOrigin = xorigin;
    m_yOrigin = yorigin;
    m_bbox[2] = float(width - 1);
    m_bbox[3] = float(height - 1);
    compute_cull_radius();
}

// [SECTION] Loading

bool CSprite::LoadFromGameData(std::string_view image, uint32_t offset, bool version2)
{
    Free();
    const Words w(image);
    if (offset % 4 != 0 || !w.fits(offset, 60))
        return false;
    if (w.u32(offset) != 0 && !w.text(w.u32(offset), m_name))
        return false;
    m_width = w.i32(offset + 4);
    m_height = w.i32(offset + 8);
    m_bbox[0] = float(w.i32(offset + 12));
    m_bbox[2] = float(w.i32(offset + 16));
    m_bbox[3] = float(w.i32(offset + 20));
    m_bbox[1] = float(w.i32(offset + 24));
    m_transparent = w.u32(offset + 28) != 0;
    m_smooth = w.u32(offset + 32) != 0;
    m_preload = w.u32(offset + 36) != 0;
    m_bboxMode = w.i32(offset + 40);
    const int32_t collision = w.i32(offset + 44);
    m_precise = collision == 1;
    m_rotatedBox = collision == 2;
    m_xOrigin = w.i32(offset + 48);
    m_yOrigin = w.i32(offset + 52);
    int32_t frames = w.i32(offset + 56);
    uint64_t part = uint64_t(offset) + 60;
    if (frames == -1) {
        if (!w.fits(offset, 68))
            return false;
        const int32_t recordVersion = w.i32(offset + 60);
        m_kind = w.i32(offset + 64);
        part = uint64_t(offset) + 68;
        if (version2) {
            if (!w.fits(offset, 76))
                return false;
            m_playbackSpeed = w.f32(offset + 68);
            m_playbackSpeedType = w.i32(offset + 72);
            // Sequence and nine-slice blocks are not drawn here; they are stepped over.
            part = uint64_t(offset) + (recordVersion > 2 ? 84 : recordVersion > 1 ? 80 : 76);
        }
        frames = 0;
    }
    if (m_kind == SPRITE_VECTOR || m_kind == SPRITE_SKELETON) {
        // Their frames are not drawn by this program: the sprite keeps no frames.
        m_frameCount = m_kind == SPRITE_SKELETON ? 0x7FFFFFFF : 0;
        return true;
    }
    if (version2 && frames == 0) {
        if (!w.fits(part, 4))
            return false;
        frames = w.i32(part);
        part += 4;
    }
    if (frames < 0 || !w.fits(part, uint64_t(frames) * 4 + 4)) {
        Free();
        return false;
    }
    m_entries.reserve(size_t(frames));
    for (int32_t i = 0; i < frames; ++i) {
        const uint32_t at = w.u32(part + uint64_t(i) * 4);
        const TexturePageEntry* entry = TexturePageEntryAtOffset(at);
        if (entry == nullptr) {
            if (at % 2 != 0 || !w.fits(at, sizeof(TexturePageEntry))) {
                Free();
                return false;
            }
            entry = reinterpret_cast<const TexturePageEntry*>(w.data() + at);
        }
        m_entries.push_back(entry);
    }
    part += uint64_t(frames) * 4;
    m_frameCount = frames;
    m_packedMaskCount = std::max(w.i32(part), 0);
    if (m_packedMaskCount > 0) {
        m_maskPerFrame = m_packedMaskCount == frames;
        m_packedMasks = uint32_t(part + 4);
    }
    compute_cull_radius();
    return true;
}

void CSprite::compute_cull_radius()
{
    const double ox = m_xOrigin, oy = m_yOrigin, w = m_width, h = m_height;
    const double d[4] = { std::sqrt(ox * ox + oy * oy), std::sqrt((w - ox) * (w - ox) + oy * oy),
                          std::sqrt(ox * ox + (h - oy) * (h - oy)), std::sqrt((w - ox) * (w - ox) + (h - oy) * (h - oy)) };
    m_cullRadius = 0;
    for (double v : d)
        m_cullRadius = std::max(m_cullRadius, int32_t(std::ceil(v)));
}

// [SECTION] Queries

void CSprite::GetBBox(float out[4]) const { std::copy(std::begin(m_bbox), std::end(m_bbox), out); }

int32_t CSprite::wrap(int32_t frame) const
{
    const int32_t i = frame % m_frameCount;
    return i < 0 ? i + m_frameCount : i;
}

const TexturePageEntry* CSprite::GetFrameEntry(int32_t frame) const
{
    return m_frameCount > 0 && !m_entries.empty() ? m_entries[size_t(wrap(frame))] : nullptr;
}

int64_t CSprite::GetFrameTexture(int32_t frame) const
{
    if (m_kind == SPRITE_VECTOR || m_frameCount <= 0)
        return -1;
    if (!m_entries.empty())
        return int64_t(reinterpret_cast<uintptr_t>(m_entries[size_t(wrap(frame))]));
    if (!m_textures.empty())
        return m_textures[size_t(wrap(frame))];
    return -1;
}

// [SECTION] Drawing

bool CSprite::culled(float cx, float cy, float radius) const
{
    if (CullRectIsStale())
        UpdateCullRect();
    if (g_cullBypass || m_kind == SPRITE_SKELETON)
        return false;
    const CullRectangle& c = GetCullRect();
    const bool visible = radius >= c.top - cy && radius >= cy - c.bottom && radius >= c.left - cx && radius >= cx - c.right;
    return !visible;
}

void CSprite::Draw(int32_t frame, float x, float y)
{
    if (m_frameCount <= 0)
        return;
    const int32_t i = wrap(frame);
    if (culled(x, y, float(m_cullRadius)) || m_kind != SPRITE_BITMAP)
        return;
    const float ox = float(m_xOrigin), oy = float(m_yOrigin);
    if (!m_entries.empty()) {
        if (!DrawTexturePageEntrySimple(m_entries[size_t(i)], x - ox, y - oy))
            GraphicsDebugOutput("Error attempting to draw sprite (7) %s\n", m_name.c_str());
    } else if (!m_textures.empty() && !DrawTextureSimple(m_textures[size_t(i)], x - ox, y - oy)) {
        GraphicsDebugOutput("Error attempting to draw sprite (6) %s\n", m_name.c_str());
    }
}

void CSprite::DrawExt(float frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                      float alpha)
{
    if (m_frameCount <= 0)
        return;
    const float f = std::floor(frame);
    int32_t i = int32_t(std::fmod(f, float(m_frameCount)));
    if (i < 0)
        i += m_frameCount;
    const float r = float(m_cullRadius);
    if (culled(x, y, std::max(std::fabs(r * xscale), std::fabs(r * yscale))) || m_kind != SPRITE_BITMAP)
        return;
    const float ox = float(m_xOrigin), oy = float(m_yOrigin), a = angle * DEG_TO_RAD;
    const bool drawn = !m_entries.empty()
        ? DrawTexturePageEntryExt(m_entries[size_t(i)], ox, oy, x, y, xscale, yscale, a, colour, alpha)
        : m_textures.empty() || DrawTextureExt(m_textures[size_t(i)], ox, oy, x, y, xscale, yscale, a, colour, alpha);
    if (!drawn)
        GraphicsDebugOutput("Error attempting to draw sprite %s\n", m_name.c_str());
}

// Image indexes are truncated toward zero, then wrapped.
void CSprite::DrawInstance(const CInstance& instance)
{
    if (m_frameCount <= 0)
        return;
    const int32_t i = wrap(int32_t(instance.imageIndex));
    const float r = float(m_cullRadius);
    const float xs = instance.imageXScale, ys = instance.imageYScale;
    if (culled(instance.x, instance.y, std::max(std::fabs(r * xs), std::fabs(r * ys))) || m_kind != SPRITE_BITMAP)
        return;
    const float ox = float(m_xOrigin), oy = float(m_yOrigin), a = instance.imageAngle * DEG_TO_RAD;
    if (!m_entries.empty()) {
        if (!DrawTexturePageEntryExt(m_entries[size_t(i)], ox, oy, instance.x, instance.y, xs, ys, a,
                                     instance.imageBlend, instance.imageAlpha))
            GraphicsDebugOutput("Error attempting to draw sprite (3) %s\n", m_name.c_str());
    } else if (!m_textures.empty() && !DrawTextureExt(m_textures[size_t(i)], ox, oy, instance.x, instance.y, xs, ys, a,
                                                       instance.imageBlend, instance.imageAlpha)) {
        GraphicsDebugOutput("Error attempting to draw sprite (4) %s\n", m_name.c_str());
    }
}

void CSprite::DrawInstanceSimple(const CInstance& instance)
{
    if (m_frameCount <= 0)
        return;
    const int32_t i = wrap(int32_t(instance.imageIndex));
    if (culled(instance.x, instance.y, float(m_cullRadius)) || m_kind != SPRITE_BITMAP)
        return;
    const float x = instance.x - float(m_xOrigin), y = instance.y - float(m_yOrigin);
    if (!m_entries.empty()) {
        if (!DrawTexturePageEntrySimple(m_entries[size_t(i)], x, y))
            GraphicsDebugOutput("Error attempting to draw sprite (9) %s\n", m_name.c_str());
    } else if (!m_textures.empty() && !DrawTextureSimple(m_textures[size_t(i)], x, y)) {
        GraphicsDebugOutput("Error attempting to draw sprite (8) %s\n", m_name.c_str());
    }
}

void CSprite::DrawPart(int32_t frame, float left, float top, float width, float height, float x, float y,
                       float xscale, float yscale, uint32_t colour, float alpha)
{
    if (m_frameCount <= 0 || m_kind != SPRITE_BITMAP)
        return;
    const int32_t i = wrap(frame);
    if (!m_entries.empty()) {
        if (!DrawTexturePageEntryPart(m_entries[size_t(i)], left, top, width, height, x, y, xscale, yscale, 0, colour,
                                      alpha))
            GraphicsDebugOutput("Error attempting to draw sprite (12) %s\n", m_name.c_str());
    } else if (!m_textures.empty() && !DrawTexturePart(m_textures[size_t(i)], left, top, width, height, x, y, xscale,
                                                        yscale, 0, colour, alpha)) {
        GraphicsDebugOutput("Error attempting to draw sprite (13) %s\n", m_name.c_str());
    }
}

void CSprite::DrawGeneral(int32_t frame, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          float alpha)
{
    if (m_frameCount <= 0 || m_kind != SPRITE_BITMAP)
        return;
    const int32_t i = wrap(frame);
    // Mirrored parts are culled with the scales' sizes, like the other operations.
    const float a = angle * DEG_TO_RAD, s = std::max(std::fabs(xscale), std::fabs(yscale));
    const float cx = x + (std::cos(a) * width / 2 + std::sin(a) * height / 2) * s;
    const float cy = y - (std::sin(a) * width / 2 - std::cos(a) * height / 2) * s;
    if (culled(cx, cy, std::sqrt(width * width + height * height) * s / 2))
        return;
    if (!m_entries.empty()) {
        if (!DrawTexturePageEntryGeneral(m_entries[size_t(i)], left, top, width, height, x, y, xscale, yscale, a, c1,
                                         c2, c3, c4, alpha))
            GraphicsDebugOutput("Error attempting to draw sprite (14) %s\n", m_name.c_str());
    } else if (!m_textures.empty() && !DrawTextureGeneral(m_textures[size_t(i)], left, top, width, height, x, y,
                                                           xscale, yscale, a, c1, c2, c3, c4, alpha)) {
        GraphicsDebugOutput("Error attempting to draw sprite (15) %s\n", m_name.c_str());
    }
}

void CSprite::DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      uint32_t colour, float alpha)
{
    if (m_frameCount <= 0 || m_entries.empty() || m_kind != SPRITE_BITMAP)
        return;
    if (!DrawTexturePageEntryPos(m_entries[size_t(wrap(frame))], x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha))
        GraphicsDebugOutput("Error attempting to draw sprite (5) %s\n", m_name.c_str());
}

void CSprite::DrawStretched(int32_t frame, float x, float y, float width, float height, uint32_t colour, float alpha)
{
    if (m_frameCount <= 0 || m_kind != SPRITE_BITMAP)
        return;
    if (width <= 0 || height <= 0 || m_width <= 0 || m_height <= 0)
        return;
    const int32_t i = wrap(frame);
    const float xs = width / float(m_width), ys = height / float(m_height);
    if (!m_entries.empty()) {
        if (!DrawTexturePageEntryExt(m_entries[size_t(i)], 0, 0, x, y, xs, ys, 0, colour, alpha))
            GraphicsDebugOutput("Error attempting to draw sprite (10) %s\n", m_name.c_str());
    } else if (!m_textures.empty() && !DrawTextureExt(m_textures[size_t(i)], 0, 0, x, y, xs, ys, 0, colour, alpha)) {
        GraphicsDebugOutput("Error attempting to draw sprite (11) %s\n", m_name.c_str());
    }
}

void CSprite::DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool tileAcross, bool tileDown,
                        float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha)
{
    if (m_frameCount <= 0 || m_kind != SPRITE_BITMAP)
        return;
    const int32_t i = wrap(frame);
    const float ox = float(m_xOrigin), oy = float(m_yOrigin);
    if (!m_entries.empty()) {
        if (!DrawTexturePageEntryTiled(m_entries[size_t(i)], ox, oy, x, y, xscale, yscale, tileAcross, tileDown, colour,
                                       alpha))
            GraphicsDebugOutput("Error attempting to draw sprite (16) %s\n", m_name.c_str());
    } else if (!m_textures.empty() &&
               !DrawTextureTiled(m_textures[size_t(i)], ox, oy, x, y, xscale, yscale, tileAcross, tileDown, areaLeft,
                                 areaTop, areaWidth, areaHeight, colour, alpha)) {
        GraphicsDebugOutput("Error attempting to draw sprite (17) %s\n", m_name.c_str());
    }
}

void SetSpriteCullBypass(bool on) { g_cullBypass = on; }
bool GetSpriteCullBypass() { return g_cullBypass; }

// [SECTION] The sprite table

int32_t LoadSpriteTable(std::string_view image, std::span<const uint32_t> records, bool version2)
{
    ClearSpriteTable();
    int32_t loaded = 0;
    g_sprites.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i] == 0)
            continue;
        auto sprite = std::make_unique<CSprite>();
        if (!sprite->LoadFromGameData(image, records[i], version2)) {
            GraphicsDebugOutput("Sprite %d could not be read\n", int32_t(i));
            continue;
        }
        sprite->SetIndex(int32_t(i));
        g_sprites[i] = std::move(sprite);
        ++loaded;
    }
    return loaded;
}

int32_t AddSprite(std::unique_ptr<CSprite> sprite)
{
    const int32_t index = int32_t(g_sprites.size());
    sprite->SetIndex(index);
    g_sprites.push_back(std::move(sprite));
    return index;
}

int32_t SpriteAdd(const std::string& path, int32_t frames, bool precise, bool transparent, bool smooth,
                  bool preload, int32_t xorigin, int32_t yorigin)
{
    const int32_t index = AddSprite(std::make_unique<CSprite>());
    CSprite& sprite = *g_sprites[size_t(index)];
    if (!sprite.LoadFromFile(path, frames, precise, transparent, smooth, preload, xorigin, yorigin, !transparent)) {
        // The failed slot is given back: the next sprite takes its index.
        g_sprites.pop_back();
        return -1;
    }
    sprite.SetName("__newsprite" + std::to_string(index));
    return index;
}

bool SpriteDelete(int32_t index)
{
    if (!SpriteExists(index))
        return false;
    g_sprites[size_t(index)].reset();
    return true;
}

void ClearSpriteTable() { g_sprites.clear(); }
int32_t SpriteCount() { return int32_t(g_sprites.size()); }
bool SpriteExists(int32_t index) { return GetSprite(index) != nullptr; }

CSprite* GetSprite(int32_t index)
{
    return index >= 0 && size_t(index) < g_sprites.size() ? g_sprites[size_t(index)].get() : nullptr;
}
