#include "engine/Files/Function/Function_Graphics.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Function/Function_ArgCount.h"
#include "engine/Files/Graphics/Graphics_Colour.h"
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics/Graphics_View.h"
#include "engine/Files/Graphics_API/Graphics_Frame.h"
#include "engine/Files/Run/Run_Frame.h"

// [SECTION] Argument helpers
// [SECTION] Colours
// [SECTION] Draw state
// [SECTION] Shapes
// [SECTION] User primitives
// [SECTION] Textures and the screen
// [SECTION] Registration

namespace {

// [SECTION] Argument helpers

#define GRAPHICS_BUILTIN(name) void F_##name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

#define NEED(n) BUILTIN_NEED_ARGS(n, "draw");

float F(const RValue* args, int i) { return ArgFloat(args, i); }
uint32_t C(const RValue* args, int i) { return uint32_t(ArgInt32(args, i)); }
bool B(const RValue* args, int i) { return ArgBool(args, i); }
// Flags some rows read as numbers: set when above 0.
bool N(const RValue* args, int i) { return ArgReal(args, i) > 0.0; }

void real(RValue& result, double d) { result = MakeReal(d); }

// [SECTION] Colours

GRAPHICS_BUILTIN(colour_get_red) { NEED(1) real(result, ColourGetRedDirect(ArgInt32(args, 0))); }
GRAPHICS_BUILTIN(colour_get_green) { NEED(1) real(result, ColourGetGreenDirect(ArgInt32(args, 0))); }
GRAPHICS_BUILTIN(colour_get_blue) { NEED(1) real(result, ColourGetBlueDirect(ArgInt32(args, 0))); }
GRAPHICS_BUILTIN(colour_get_hue) { NEED(1) real(result, RGBToHSV(C(args, 0)).hue); }
GRAPHICS_BUILTIN(colour_get_saturation) { NEED(1) real(result, RGBToHSV(C(args, 0)).saturation); }
GRAPHICS_BUILTIN(colour_get_value) { NEED(1) real(result, RGBToHSV(C(args, 0)).value); }
GRAPHICS_BUILTIN(make_colour_rgb)
{
    NEED(3)
    real(result, MakeColourRGB(ArgInt32(args, 0), ArgInt32(args, 1), ArgInt32(args, 2)));
}
GRAPHICS_BUILTIN(make_colour_hsv) { NEED(3) real(result, HSVToRGB(F(args, 0), F(args, 1), F(args, 2))); }
GRAPHICS_BUILTIN(merge_colour) { NEED(3) real(result, MergeColour(C(args, 0), C(args, 1), ArgReal(args, 2))); }

// [SECTION] Draw state

GRAPHICS_BUILTIN(draw_set_colour) { NEED(1) SetDrawColour(C(args, 0)); }
GRAPHICS_BUILTIN(draw_get_colour) { NEED(0) real(result, GetDrawColour() & 0xFFFFFF); }
GRAPHICS_BUILTIN(draw_set_alpha) { NEED(1) SetDrawAlpha(F(args, 0)); }
GRAPHICS_BUILTIN(draw_get_alpha) { NEED(0) real(result, GetDrawAlpha()); }
GRAPHICS_BUILTIN(draw_set_circle_precision) { NEED(1) SetCirclePrecision(ArgInt32(args, 0)); }
GRAPHICS_BUILTIN(draw_get_circle_precision) { NEED(0) real(result, GetCirclePrecision()); }
GRAPHICS_BUILTIN(draw_enable_drawevent) { NEED(1) DrawEnabled = B(args, 0); }
GRAPHICS_BUILTIN(display_set_timing_method) { NEED(1) SetDisplayTimingMethod(ArgInt32(args, 0)); }
GRAPHICS_BUILTIN(display_get_timing_method) { NEED(0) real(result, GetDisplayTimingMethod()); }
// Rebuilt at the start of the next frame.
GRAPHICS_BUILTIN(display_reset)
{
    NEED(2)
    SetMultisampleLevel(ArgInt32(args, 0) & 0xFF);
    SetVsyncEnabled(B(args, 1));
    DisplayResetCountdown = 1;
}

// [SECTION] Shapes

GRAPHICS_BUILTIN(draw_clear) { NEED(1) DrawClear(0xFF000000u | (C(args, 0) & 0xFFFFFF)); }
GRAPHICS_BUILTIN(draw_clear_alpha) { NEED(2) DrawClearAlpha(C(args, 0), F(args, 1)); }
GRAPHICS_BUILTIN(draw_point) { NEED(2) DrawPoint(F(args, 0), F(args, 1)); }
GRAPHICS_BUILTIN(draw_point_colour) { NEED(3) DrawPointColour(F(args, 0), F(args, 1), C(args, 2)); }
GRAPHICS_BUILTIN(draw_line) { NEED(4) DrawLine(F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
GRAPHICS_BUILTIN(draw_line_colour)
{
    NEED(6)
    DrawLineColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5));
}
GRAPHICS_BUILTIN(draw_line_width) { NEED(5) DrawLineWidth(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
GRAPHICS_BUILTIN(draw_line_width_colour)
{
    NEED(7)
    DrawLineWidthColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), C(args, 6));
}
GRAPHICS_BUILTIN(draw_arrow) { NEED(5) DrawArrow(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
GRAPHICS_BUILTIN(draw_button) { NEED(5) DrawButton(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4)); }
GRAPHICS_BUILTIN(draw_rectangle) { NEED(5) DrawRectangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4)); }
GRAPHICS_BUILTIN(draw_rectangle_colour)
{
    NEED(9)
    DrawRectangleColours(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5), C(args, 6),
        C(args, 7), B(args, 8));
}
GRAPHICS_BUILTIN(draw_roundrect)
{
    NEED(5)
    DrawRoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10.0f, 10.0f, B(args, 4));
}
GRAPHICS_BUILTIN(draw_roundrect_ext)
{
    NEED(7)
    DrawRoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), N(args, 6));
}
GRAPHICS_BUILTIN(draw_roundrect_colour)
{
    NEED(7)
    DrawRoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10.0f, 10.0f, C(args, 4), C(args, 5),
        B(args, 6));
}
GRAPHICS_BUILTIN(draw_roundrect_colour_ext)
{
    NEED(9)
    DrawRoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6),
        C(args, 7), B(args, 8));
}
GRAPHICS_BUILTIN(draw_triangle)
{
    NEED(7)
    DrawTriangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), N(args, 6));
}
GRAPHICS_BUILTIN(draw_triangle_colour)
{
    NEED(10)
    DrawTriangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6),
        C(args, 7), C(args, 8), B(args, 9));
}
GRAPHICS_BUILTIN(draw_circle) { NEED(4) DrawCircle(F(args, 0), F(args, 1), F(args, 2), B(args, 3)); }
GRAPHICS_BUILTIN(draw_circle_colour)
{
    NEED(6)
    DrawCircleColour(F(args, 0), F(args, 1), F(args, 2), C(args, 3), C(args, 4), B(args, 5));
}
GRAPHICS_BUILTIN(draw_ellipse) { NEED(5) DrawEllipse(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4)); }
GRAPHICS_BUILTIN(draw_ellipse_colour)
{
    NEED(7)
    const uint32_t alpha = GetDrawAlphaByte();
    DrawEllipseColours(F(args, 0), F(args, 1), F(args, 2), F(args, 3), ColourWithAlpha(C(args, 4), alpha),
        ColourWithAlpha(C(args, 5), alpha), B(args, 6));
}
GRAPHICS_BUILTIN(draw_healthbar)
{
    NEED(11)
    const uint32_t low = C(args, 6), high = C(args, 7);
    DrawHealthbar(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), low,
        MergeColour(low, high, 0.5f), high, ArgInt32(args, 8), B(args, 9), B(args, 10));
}

// [SECTION] User primitives

GRAPHICS_BUILTIN(draw_primitive_begin) { NEED(1) PrimitiveBegin(ArgInt32(args, 0), -1); }
GRAPHICS_BUILTIN(draw_primitive_begin_texture) { NEED(2) PrimitiveBegin(ArgInt32(args, 0), ArgNumberOrPtr(args, 1)); }
GRAPHICS_BUILTIN(draw_primitive_end) { NEED(0) PrimitiveEnd(); }
GRAPHICS_BUILTIN(draw_vertex) { NEED(2) PrimitiveVertex(F(args, 0), F(args, 1)); }
GRAPHICS_BUILTIN(draw_vertex_colour) { NEED(4) PrimitiveVertexColour(F(args, 0), F(args, 1), C(args, 2), F(args, 3)); }
GRAPHICS_BUILTIN(draw_vertex_texture) { NEED(4) PrimitiveVertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
GRAPHICS_BUILTIN(draw_vertex_texture_colour)
{
    NEED(6)
    PrimitiveVertexTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), F(args, 5));
}

// [SECTION] Textures and the screen

GRAPHICS_BUILTIN(texture_get_width) { NEED(1) real(result, GetTextureWidthRatio(int32_t(ArgNumberOrPtr(args, 0)))); }
GRAPHICS_BUILTIN(texture_get_height) { NEED(1) real(result, GetTextureHeightRatio(int32_t(ArgNumberOrPtr(args, 0)))); }
GRAPHICS_BUILTIN(texture_preload) { NEED(1) PreloadTexture(int32_t(ArgNumberOrPtr(args, 0))); }
GRAPHICS_BUILTIN(texture_set_priority) { NEED(2) SetTexturePriority(int32_t(ArgNumberOrPtr(args, 0)), ArgInt32(args, 1)); }
GRAPHICS_BUILTIN(draw_getpixel) { NEED(2) real(result, GetScreenPixel(ArgInt32(args, 0), ArgInt32(args, 1)) & 0xFFFFFF); }
GRAPHICS_BUILTIN(draw_getpixel_ext) { NEED(2) real(result, GetScreenPixel(ArgInt32(args, 0), ArgInt32(args, 1))); }

#undef NEED
#undef GRAPHICS_BUILTIN

}

// [SECTION] Registration

void RegisterGraphicsBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag))
{
    static const BuiltinRow ROWS[] = {
        { "display_reset", F_display_reset, 1 },
        { "draw_getpixel", F_draw_getpixel, 2 },
        { "draw_getpixel_ext", F_draw_getpixel_ext, 2 },
        { "draw_enable_drawevent", F_draw_enable_drawevent, 1 },
        { "display_set_timing_method", F_display_set_timing_method, 1 },
        { "display_get_timing_method", F_display_get_timing_method, 0 },
        { "draw_set_color", F_draw_set_colour, 1 },
        { "draw_set_colour", F_draw_set_colour, 1 },
        { "draw_set_alpha", F_draw_set_alpha, 1 },
        { "draw_get_color", F_draw_get_colour, 0 },
        { "draw_get_colour", F_draw_get_colour, 0 },
        { "draw_get_alpha", F_draw_get_alpha, 0 },
        { "make_color_rgb", F_make_colour_rgb, 3 },
        { "make_colour_rgb", F_make_colour_rgb, 3 },
        { "make_color_hsv", F_make_colour_hsv, 3 },
        { "make_colour_hsv", F_make_colour_hsv, 3 },
        { "color_get_red", F_colour_get_red, 1 },
        { "colour_get_red", F_colour_get_red, 1 },
        { "color_get_green", F_colour_get_green, 1 },
        { "colour_get_green", F_colour_get_green, 1 },
        { "color_get_blue", F_colour_get_blue, 1 },
        { "colour_get_blue", F_colour_get_blue, 1 },
        { "color_get_hue", F_colour_get_hue, 1 },
        { "colour_get_hue", F_colour_get_hue, 1 },
        { "color_get_saturation", F_colour_get_saturation, 1 },
        { "colour_get_saturation", F_colour_get_saturation, 1 },
        { "color_get_value", F_colour_get_value, 1 },
        { "colour_get_value", F_colour_get_value, 1 },
        { "merge_color", F_merge_colour, 3 },
        { "merge_colour", F_merge_colour, 3 },
        { "draw_clear", F_draw_clear, 1 },
        { "draw_clear_alpha", F_draw_clear_alpha, 2 },
        { "draw_point", F_draw_point, 2 },
        { "draw_line", F_draw_line, 4 },
        { "draw_line_width", F_draw_line_width, 5 },
        { "draw_rectangle", F_draw_rectangle, 5 },
        { "draw_roundrect", F_draw_roundrect, 5 },
        { "draw_roundrect_ext", F_draw_roundrect_ext, 5 },
        { "draw_triangle", F_draw_triangle, 7 },
        { "draw_circle", F_draw_circle, 4 },
        { "draw_ellipse", F_draw_ellipse, 5 },
        { "draw_arrow", F_draw_arrow, 5 },
        { "draw_button", F_draw_button, 5 },
        { "draw_healthbar", F_draw_healthbar, 11 },
        { "draw_point_color", F_draw_point_colour, 3 },
        { "draw_point_colour", F_draw_point_colour, 3 },
        { "draw_line_color", F_draw_line_colour, 6 },
        { "draw_line_colour", F_draw_line_colour, 6 },
        { "draw_line_width_color", F_draw_line_width_colour, 7 },
        { "draw_line_width_colour", F_draw_line_width_colour, 7 },
        { "draw_rectangle_color", F_draw_rectangle_colour, 9 },
        { "draw_rectangle_colour", F_draw_rectangle_colour, 9 },
        { "draw_roundrect_color", F_draw_roundrect_colour, 7 },
        { "draw_roundrect_colour", F_draw_roundrect_colour, 7 },
        { "draw_roundrect_color_ext", F_draw_roundrect_colour_ext, 7 },
        { "draw_roundrect_colour_ext", F_draw_roundrect_colour_ext, 7 },
        { "draw_triangle_color", F_draw_triangle_colour, 10 },
        { "draw_triangle_colour", F_draw_triangle_colour, 10 },
        { "draw_circle_color", F_draw_circle_colour, 6 },
        { "draw_circle_colour", F_draw_circle_colour, 6 },
        { "draw_ellipse_color", F_draw_ellipse_colour, 7 },
        { "draw_ellipse_colour", F_draw_ellipse_colour, 7 },
        { "draw_get_circle_precision", F_draw_get_circle_precision, 0 },
        { "draw_set_circle_precision", F_draw_set_circle_precision, 1 },
        { "draw_primitive_begin", F_draw_primitive_begin, 1 },
        { "draw_primitive_begin_texture", F_draw_primitive_begin_texture, 2 },
        { "draw_primitive_end", F_draw_primitive_end, 0 },
        { "draw_vertex", F_draw_vertex, 2 },
        { "draw_vertex_color", F_draw_vertex_colour, 4 },
        { "draw_vertex_colour", F_draw_vertex_colour, 4 },
        { "draw_vertex_texture", F_draw_vertex_texture, 4 },
        { "draw_vertex_texture_color", F_draw_vertex_texture_colour, 6 },
        { "draw_vertex_texture_colour", F_draw_vertex_texture_colour, 6 },
        { "texture_get_width", F_texture_get_width, 1 },
        { "texture_get_height", F_texture_get_height, 1 },
        { "texture_preload", F_texture_preload, 1 },
        { "texture_set_priority", F_texture_set_priority, 2 },
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea GRAPHICS_AREA(RegisterGraphicsBuiltins);
