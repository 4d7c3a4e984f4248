#include "engine/Files/Function/Function_Text.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Function/Function_ArgCount.h"
#include "engine/Files/Function/Function_StringUtf8.h"
#include "engine/Files/Graphics/Graphics_Font.h"
#include "engine/Files/Graphics/Graphics_FontTable.h"
#include "engine/Files/Graphics/Graphics_Image.h"
#include "engine/Files/Graphics/Graphics_Text.h"
#include "engine/Files/Graphics/Graphics_Texture.h"

#include <cstdio>

// [SECTION] Text state
// [SECTION] Drawing: the text argument renders whatever its kind
// [SECTION] Measuring
// [SECTION] Fonts
// [SECTION] Registration

namespace {

#define TEXT_BUILTIN(name) void F_##name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

#define NEED(n) BUILTIN_NEED_ARGS(n, "draw_text");

float F(const RValue* args, int i) { return ArgFloat(args, i); }
int32_t I(const RValue* args, int i) { return ArgInt32(args, i); }
uint32_t C(const RValue* args, int i) { return uint32_t(ArgInt32(args, i)); }
const char* T(const RValue* args, int i) { return RenderIntoFrameArena(args[i]); }

// [SECTION] Text state

TEXT_BUILTIN(draw_set_font) { NEED(1) SetDrawFont(I(args, 0)); }
TEXT_BUILTIN(draw_get_font) { NEED(0) result = MakeReal(GetDrawFont()); }
TEXT_BUILTIN(draw_set_halign) { NEED(1) SetTextHAlign(I(args, 0)); }
TEXT_BUILTIN(draw_get_halign) { NEED(0) result = MakeReal(GetTextHAlign()); }
TEXT_BUILTIN(draw_set_valign) { NEED(1) SetTextVAlign(I(args, 0)); }
TEXT_BUILTIN(draw_get_valign) { NEED(0) result = MakeReal(GetTextVAlign()); }

// [SECTION] Drawing

TEXT_BUILTIN(draw_text) { NEED(3) DrawTextAligned(F(args, 0), F(args, 1), T(args, 2), -1, -1); }
TEXT_BUILTIN(draw_text_ext) { NEED(5) DrawTextAligned(F(args, 0), F(args, 1), T(args, 2), I(args, 3), I(args, 4)); }
TEXT_BUILTIN(draw_text_transformed)
{
    NEED(6) DrawTextTransformed(F(args, 0), F(args, 1), T(args, 2), -1, -1, F(args, 3), F(args, 4), F(args, 5));
}
TEXT_BUILTIN(draw_text_ext_transformed)
{
    NEED(8) DrawTextTransformed(F(args, 0), F(args, 1), T(args, 2), I(args, 3), I(args, 4), F(args, 5), F(args, 6),
                                F(args, 7));
}
TEXT_BUILTIN(draw_text_colour)
{
    NEED(8) DrawTextColoured(F(args, 0), F(args, 1), T(args, 2), -1, -1, C(args, 3), C(args, 4), C(args, 5),
                             C(args, 6), F(args, 7));
}
TEXT_BUILTIN(draw_text_ext_colour)
{
    NEED(10) DrawTextColoured(F(args, 0), F(args, 1), T(args, 2), I(args, 3), I(args, 4), C(args, 5), C(args, 6),
                              C(args, 7), C(args, 8), F(args, 9));
}
TEXT_BUILTIN(draw_text_transformed_colour)
{
    NEED(11) DrawTextTransformedColoured(F(args, 0), F(args, 1), T(args, 2), -1, -1, F(args, 3), F(args, 4),
                                         F(args, 5), C(args, 6), C(args, 7), C(args, 8), C(args, 9), F(args, 10));
}
TEXT_BUILTIN(draw_text_ext_transformed_colour)
{
    NEED(13) DrawTextTransformedColoured(F(args, 0), F(args, 1), T(args, 2), I(args, 3), I(args, 4), F(args, 5),
                                         F(args, 6), F(args, 7), C(args, 8), C(args, 9), C(args, 10), C(args, 11),
                                         F(args, 12));
}

// [SECTION] Measuring

TEXT_BUILTIN(string_width) { NEED(1) result = MakeReal(StringWidth(ArgString(args, 0), -1)); }
// The separation is read but never changes a width.
TEXT_BUILTIN(string_width_ext)
{
    NEED(3)
    (void)I(args, 1);
    result = MakeReal(StringWidth(ArgString(args, 0), I(args, 2)));
}
TEXT_BUILTIN(string_height) { NEED(1) result = MakeReal(StringHeight(ArgString(args, 0), -1, -1)); }
TEXT_BUILTIN(string_height_ext) { NEED(3) result = MakeReal(StringHeight(ArgString(args, 0), I(args, 1), I(args, 2))); }

TEXT_BUILTIN(texture_global_scale)
{
    NEED(1)
    const int32_t n = I(args, 0);
    if (n <= 0 || (n & (n - 1)) != 0) {
        ReportRuntimeErrorText("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
        return;
    }
    SetTextureGlobalScale(n);
}

// [SECTION] Fonts

constexpr const char* NO_FONT = "trying to get texture from non-existing font";

// The object being filled stays reachable while its members are made.
using RootScope = GCRootScope;

void set_real(ZBObjectBase* obj, const char* name, double d)
{
    const RValue v = MakeReal(d);
    SetObjectMember(obj, name, &v);
}

// Position on the texture page: plus the page entry's corner, when there is one.
void set_position(ZBObjectBase* obj, const CFontVT& font, const Glyph& g)
{
    const TexturePageEntry* e = font.GetTextureEntry();
    set_real(obj, "x", double(g.x) + (e ? e->x : 0));
    set_real(obj, "y", double(g.y) + (e ? e->y : 0));
}

void glyph_struct(Value& out, const CFontVT& font, const Glyph& g)
{
    ZBObjectBase* obj = SetStructValue(out.out());
    const RootScope root(obj);
    set_real(obj, "char", g.ch);
    set_position(obj, font, g);
    set_real(obj, "w", g.w);
    set_real(obj, "h", g.h);
    set_real(obj, "shift", g.shift);
    set_real(obj, "offset", g.offset);
    if (g.kerningCount > 0) {
        Value pairs;
        RefDynamicArrayOfRValue* a = SetArrayValue(pairs.out(), 2 * g.kerningCount);
        for (int32_t i = 0; i < g.kerningCount; ++i) {
            a->elements[2 * i] = MakeReal(g.Pairs()[i].other);
            a->elements[2 * i + 1] = MakeReal(g.Pairs()[i].amount);
        }
        SetObjectMember(obj, "kerning", &pairs.raw());
    }
}

TEXT_BUILTIN(font_get_info)
{
    NEED(1)
    CFontVT* font = GetFont(I(args, 0));
    if (!font)
        return;
    ZBObjectBase* obj = SetStructValue(&result);
    const RootScope root(obj);
    set_real(obj, "ascenderOffset", font->GetAscenderOffset());
    set_real(obj, "ascender", font->GetAscender());
    set_real(obj, "size", font->GetSize());
    set_real(obj, "spriteIndex", font->GetSpriteIndex());
    const TexturePageEntry* e = font->GetTextureEntry();
    set_real(obj, "texture", e ? e->page : font->GetTextureId());
    const Value name = Value::string(font->GetName());
    SetObjectMember(obj, "name", &name.raw());
    const RValue bold = MakeBool(font->GetBold()), italic = MakeBool(font->GetItalic());
    SetObjectMember(obj, "bold", &bold);
    SetObjectMember(obj, "italic", &italic);
    Value glyphs;
    ZBObjectBase* all = SetStructValue(glyphs.out());
    const RootScope rootGlyphs(all);
    for (const Glyph* g : font->Glyphs()) {
        char key[8];
        char* cursor = key;
        Utf8WriteCodepoint(&cursor, g->ch);
        *cursor = 0;
        Value one;
        if (font->GetSpriteIndex() >= 0) {
            // A sprite font's glyph is only its frame number.
            ZBObjectBase* frame = SetStructValue(one.out());
            const RootScope rootFrame(frame);
            set_real(frame, "char", g->w);
        } else {
            glyph_struct(one, *font, *g);
        }
        SetObjectMember(all, key, &one.raw());
    }
    SetObjectMember(obj, "glyphs", &glyphs.raw());
}

TEXT_BUILTIN(font_cache_glyph)
{
    NEED(2)
    const int32_t index = I(args, 0);
    if (!FontExists(index)) {
        ReportRuntimeErrorText(NO_FONT);
        return;
    }
    CFontVT* font = GetFont(index);
    const Glyph* g = font->FindGlyph(I(args, 1));
    if (!g)
        return;
    ZBObjectBase* obj = SetStructValue(&result);
    const RootScope root(obj);
    set_position(obj, *font, *g);
}

TEXT_BUILTIN(font_get_uvs)
{
    NEED(1)
    const int32_t index = I(args, 0);
    if (!FontExists(index)) {
        ReportRuntimeErrorText(NO_FONT);
        return;
    }
    const TexturePageEntry* e = GetFont(index)->GetTextureEntry();
    const TextureEntry* page = e ? GetTextureEntry(e->page) : nullptr;
    float uv[4] = { 0, 0, 1, 1 };
    if (e && page) {
        uv[0] = float(e->x) * page->invWidth;
        uv[1] = float(e->y) * page->invHeight;
        uv[2] = float(e->x + e->cropWidth) * page->invWidth;
        uv[3] = float(e->y + e->cropHeight) * page->invHeight;
    }
    RefDynamicArrayOfRValue* a = SetArrayValue(&result, 4);
    for (int i = 0; i < 4; ++i)
        a->elements[i] = MakeReal(uv[i]);
}

TEXT_BUILTIN(font_get_texture)
{
    NEED(1)
    const int32_t index = I(args, 0);
    if (!FontExists(index)) {
        ReportRuntimeErrorText(NO_FONT);
        return;
    }
    const CFontVT* font = GetFont(index);
    // A page entry travels as its address, a bare texture as its id.
    const TexturePageEntry* e = font->GetTextureEntry();
    result = MakePtr(e ? const_cast<TexturePageEntry*>(e) : reinterpret_cast<void*>(intptr_t(font->GetTextureId())));
}

// A page entry gives its place on its page, then its offsets and the kept
// share of the original size; a texture id or anything else the full range.
TEXT_BUILTIN(texture_get_uvs)
{
    NEED(1)
    const int64_t value = ArgNumberOrPtr(args, 0);
    const TexturePageEntry* e = value == -1 || (value >= INT32_MIN && value <= INT32_MAX && TextureExists(int32_t(value)))
        ? nullptr
        : FindTexturePageEntry(value);
    const TextureEntry* page = e ? GetTextureEntry(e->page) : nullptr;
    double uv[8] = { 0, 0, 1, 1, 0, 0, 1, 1 };
    if (e && page) {
        uv[0] = float(e->x) * page->invWidth;
        uv[1] = float(e->y) * page->invHeight;
        uv[2] = float(e->x + e->cropWidth) * page->invWidth;
        uv[3] = float(e->y + e->cropHeight) * page->invHeight;
        uv[4] = e->xOffset;
        uv[5] = e->yOffset;
        uv[6] = e->originalWidth != 0 ? double(e->width) / double(e->originalWidth) : 0;
        uv[7] = e->originalHeight != 0 ? double(e->height) / double(e->originalHeight) : 0;
    }
    RefDynamicArrayOfRValue* a = SetArrayValue(&result, 8);
    for (int i = 0; i < 8; ++i)
        a->elements[i] = MakeReal(uv[i]);
}

#undef NEED
#undef TEXT_BUILTIN

}

// [SECTION] Registration

void RegisterTextBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag))
{
    static const BuiltinRow ROWS[] = {
        { "font_get_uvs", F_font_get_uvs, 2 },
        { "font_get_info", F_font_get_info, 1 },
        { "font_cache_glyph", F_font_cache_glyph, 2 },
        { "font_get_texture", F_font_get_texture, 1 },
        { "texture_global_scale", F_texture_global_scale, 1 },
        { "texture_get_uvs", F_texture_get_uvs, 1 },
        { "draw_get_font", F_draw_get_font, 0 },
        { "draw_set_font", F_draw_set_font, 1 },
        { "draw_get_halign", F_draw_get_halign, 0 },
        { "draw_set_halign", F_draw_set_halign, 1 },
        { "draw_get_valign", F_draw_get_valign, 0 },
        { "draw_set_valign", F_draw_set_valign, 1 },
        { "string_width", F_string_width, 1 },
        { "string_height", F_string_height, 1 },
        { "string_width_ext", F_string_width_ext, 3 },
        { "string_height_ext", F_string_height_ext, 3 },
        { "draw_text", F_draw_text, 3 },
        { "draw_text_ext", F_draw_text_ext, 5 },
        { "draw_text_transformed", F_draw_text_transformed, 6 },
        { "draw_text_ext_transformed", F_draw_text_ext_transformed, 8 },
        { "draw_text_color", F_draw_text_colour, 8 },
        { "draw_text_colour", F_draw_text_colour, 8 },
        { "draw_text_transformed_color", F_draw_text_transformed_colour, 11 },
        { "draw_text_transformed_colour", F_draw_text_transformed_colour, 11 },
        { "draw_text_ext_color", F_draw_text_ext_colour, 10 },
        { "draw_text_ext_colour", F_draw_text_ext_colour, 10 },
        { "draw_text_ext_transformed_color", F_draw_text_ext_transformed_colour, 13 },
        { "draw_text_ext_transformed_colour", F_draw_text_ext_transformed_colour, 13 },
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea TEXT_AREA(RegisterTextBuiltins);
