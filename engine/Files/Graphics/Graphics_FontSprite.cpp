// Fonts made from a sprite: one frame per character.

#include "engine/Files/Function/Function_StringUtf8.h"
#include "engine/Files/Graphics/Graphics_Font.h"
#include "engine/Files/Graphics/Graphics_Sprite.h"

#include <algorithm>

CFontVT::CFontVT(int32_t spriteIndex, const std::string& characters, bool proportional, int32_t separation)
{
    Clear();
    const CSprite* sprite = GetSprite(spriteIndex);
    if (!sprite || sprite->GetFrameEntry(0) == nullptr) {
        m_valid = false;
        return;
    }
    m_name = sprite->GetName();
    m_spriteIndex = spriteIndex;

    std::vector<uint16_t> chars;
    for (const char* cursor = characters.c_str(); *cursor;)
        chars.push_back(uint16_t(Utf8DecodeAdvance(&cursor)));
    const int32_t frames = sprite->GetFrameCount();
    size_t count = std::min(chars.size(), size_t(std::max(frames, 0)));
    chars.resize(count);
    const bool addedSpace = std::find(chars.begin(), chars.end(), uint16_t(' ')) == chars.end();
    if (addedSpace) {
        chars.push_back(uint16_t(' '));
        ++count;
    }
    int32_t widest = -999;
    for (size_t i = 0; i < count; ++i) {
        float left = 0, right = float(sprite->GetWidth());
        if (int32_t(i) < frames && proportional)
            if (const TexturePageEntry* e = sprite->GetFrameEntry(int32_t(i))) {
                left = e->xOffset;
                right = float(e->xOffset + e->cropWidth);
            }
        Glyph g {};
        g.ch = chars[i];
        g.w = uint16_t(i);
        g.h = uint16_t(sprite->GetHeight());
        g.shift = int16_t(int32_t(right - left + float(separation)));
        g.offset = int16_t(int32_t(-left));
        if (g.ch != ' ')
            widest = std::max<int32_t>(widest, g.shift);
        m_glyphs.push_back(own_glyph(g, {}));
    }
    if (addedSpace)
        m_glyphs.back()->shift = int16_t(widest);
    sort_glyphs();
    m_first = m_glyphs.front()->ch;
    m_last = m_first + int32_t(m_glyphs.size());
    finish_height();
}
