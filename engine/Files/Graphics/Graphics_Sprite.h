#pragma once
// Sprites: image resources of one or more frames, each frame a texture page
// entry (data-file sprites) or a texture id, with an origin, a bounding box
// and the culling radius drawing uses. The sprite table holds them by the
// index the application addresses them with.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TexturePageEntry;
class CInstance;

enum SpriteKind : int32_t { SPRITE_BITMAP = 0, SPRITE_VECTOR = 1, SPRITE_SKELETON = 2 };

class CSprite {
public:
    CSprite() = default;
    virtual ~CSprite() { Free(); }
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    void Free();
    // Frees every frame texture the sprite made; their ids become -1.
    void FreeFrameTextures();

    // Reads the sprite's record at `offset` of the data file image, which
    // outlives the sprite. Frames name page entries by file offset: the
    // loaded copies when the pages are loaded, else the entries in place.
    // False, leaving an empty sprite, when the record does not fit the image.
    bool LoadFromGameData(std::string_view image, uint32_t offset, bool version2);

    // The frame's page entry (as a reference) when the sprite has entries,
    // else its texture id; -1 for sprites without frame textures.
    int64_t GetFrameTexture(int32_t frame) const;
    const TexturePageEntry* GetFrameEntry(int32_t frame) const;

    void Draw(int32_t frame, float x, float y);
    void DrawExt(float frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
    // The default drawing of an instance, with its image values; the simple
    // form for instances drawn without scale, rotation or tint.
    void DrawInstance(const CInstance& instance);
    void DrawInstanceSimple(const CInstance& instance);
    void DrawPart(int32_t frame, float left, float top, float width, float height, float x, float y, float xscale,
                  float yscale, uint32_t colour, float alpha);
    void DrawGeneral(int32_t frame, float left, float top, float width, float height, float x, float y,
                     float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                     float alpha);
    void DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                 uint32_t colour, float alpha);
    void DrawStretched(int32_t frame, float x, float y, float width, float height, uint32_t colour, float alpha);
    // Page entries tile over the view rectangle; texture ids over the area.
    void DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool tileAcross, bool tileDown,
                   float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha);

    const std::string& GetName() const { return m_name; }
    int32_t GetKind() const { return m_kind; }
    int32_t GetFrameCount() const { return m_frameCount; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetXOrigin() const { return m_xOrigin; }
    int32_t GetYOrigin() const { return m_yOrigin; }
    int32_t GetCullRadius() const { return m_cullRadius; }
    int32_t GetBBoxMode() const { return m_bboxMode; }
    // left, top, right, bottom; right and bottom inclusive.
    void GetBBox(float out[4]) const;
    bool IsPrecise() const { return m_precise; }
    bool IsRotatedBox() const { return m_rotatedBox; }
    bool IsTransparent() const { return m_transparent; }
    bool IsSmooth() const { return m_smooth; }
    bool IsPreload() const { return m_preload; }
    float GetPlaybackSpeed() const { return m_playbackSpeed; }
    int32_t GetPlaybackSpeedType() const { return m_playbackSpeedType; }
    int32_t GetPackedMaskCount() const { return m_packedMaskCount; }
    bool IsMaskPerFrame() const { return m_maskPerFrame; }
    int32_t GetIndex() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }

    // An image file (PNG, JPEG or GIF, told by its first bytes) read from the
    // save area, else the bundle, cut into `frames` frames side by side. A
    // missing file, another signature or a damaged image gives false. The
    // preload argument is not used.
    bool LoadFromFile(const std::string& path, int32_t frames, bool precise, bool transparent, bool smooth,
                      bool preload, int32_t xorigin, int32_t yorigin, bool plainCopy);
    // RGBA rows top to bottom. False (leaving an empty sprite) only when a
    // frame would be narrower than one pixel or its texture cannot be made.
    bool LoadFromImageData(const uint8_t* pixels, int32_t width, int32_t height, int32_t frames, bool precise,
                           bool transparent, bool smooth, int32_t xorigin, int32_t yorigin, bool plainCopy);
    bool LoadPngFromMemory(const uint8_t* data, int32_t size, int32_t frames, bool precise, bool transparent,
                           bool smooth, int32_t xorigin, int32_t yorigin, bool plainCopy);
    bool LoadJpegFromMemory(const uint8_t* data, int32_t size, int32_t frames, bool precise, bool transparent,
                            bool smooth, int32_t xorigin, int32_t yorigin, bool plainCopy);
    bool LoadGifFromMemory(const uint8_t* data, int32_t size, int32_t frames, bool precise, bool transparent,
                           bool smooth, int32_t xorigin, int32_t yorigin, bool plainCopy);
    void SetName(std::string name) { m_name = std::move(name); }

    // A bitmap sprite over texture ids (frames made at run time or in tests).
    void SetFrameTextures(std::vector<int32_t> ids, int32_t width, int32_t height, int32_t xorigin, int32_t yorigin);

private:
    int32_t wrap(int32_t frame) const;
    bool culled(float cx, float cy, float radius) const;
    void compute_cull_radius();

    std::vector<int32_t> m_textures;
    std::vector<const TexturePageEntry*> m_entries;
    std::string m_name;
    float m_bbox[4] = { 0, 0, 0, 0 };
    int32_t m_bboxMode = 0;
    int32_t m_frameCount = 0;
    int32_t m_width = 1, m_height = 1;
    int32_t m_xOrigin = 0, m_yOrigin = 0;
    int32_t m_cullRadius = 0;
    int32_t m_index = 0;
    int32_t m_packedMaskCount = 0;
    uint32_t m_packedMasks = 0; // file offset of the packed masks
    float m_playbackSpeed = 30.0f;
    int32_t m_playbackSpeedType = 0;
    int32_t m_kind = SPRITE_BITMAP;
    bool m_precise = true;
    bool m_rotatedBox = false;
    bool m_transparent = true;
    bool m_smooth = false;
    bool m_preload = true;
    bool m_maskPerFrame = true;
};

// While set (drawing under a projection of the engine's own) nothing is culled.
void SetSpriteCullBypass(bool on);
bool GetSpriteCullBypass();

// Empties the table, then one entry per SPRT record (0: an empty entry). A
// record that does not load leaves its entry empty. Returns the number loaded.
int32_t LoadSpriteTable(std::string_view image, std::span<const uint32_t> records, bool version2);
// A sprite made at run time takes the next index.
int32_t AddSprite(std::unique_ptr<CSprite> sprite);
// sprite_add: a new slot named "__newsprite<index>" loaded from the file;
// -1, the slot given back, when it does not load.
int32_t SpriteAdd(const std::string& path, int32_t frames, bool precise, bool transparent, bool smooth,
                  bool preload, int32_t xorigin, int32_t yorigin);
// Frees the sprite and empties its slot, which is not used again. False when
// the index names no sprite.
bool SpriteDelete(int32_t index);
void ClearSpriteTable();
int32_t SpriteCount();
bool SpriteExists(int32_t index);
// Null when the index names no sprite.
CSprite* GetSprite(int32_t index);
