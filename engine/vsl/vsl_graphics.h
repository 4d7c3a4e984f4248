#pragma once
// Facade entries of the drawing built-ins: colour, font, shapes and text.

#include "engine/vsl/vsl.h"

namespace vsl {

// clang-format off
VSL_BUILTIN_LINK(draw_get_color);
inline Value draw_get_color() { return call(link_draw_get_color); }
VSL_BUILTIN_LINK(draw_get_font);
inline Value draw_get_font() { return call(link_draw_get_font); }
VSL_BUILTIN_LINK(draw_rectangle);
inline Value draw_rectangle(const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2, const Arg& outline) { return call(link_draw_rectangle, x1, y1, x2, y2, outline); }
VSL_BUILTIN_LINK(draw_set_colour);
inline Value draw_set_colour(const Arg& colour) { return call(link_draw_set_colour, colour); }
VSL_BUILTIN_LINK(draw_set_font);
inline Value draw_set_font(const Arg& font) { return call(link_draw_set_font, font); }
VSL_BUILTIN_LINK(draw_text);
inline Value draw_text(const Arg& x, const Arg& y, const Arg& text) { return call(link_draw_text, x, y, text); }
VSL_BUILTIN_LINK(draw_text_ext);
inline Value draw_text_ext(const Arg& x, const Arg& y, const Arg& text, const Arg& separation, const Arg& width) { return call(link_draw_text_ext, x, y, text, separation, width); }
VSL_BUILTIN_LINK(draw_text_ext_transformed);
inline Value draw_text_ext_transformed(const Arg& x, const Arg& y, const Arg& text, const Arg& separation, const Arg& width, const Arg& xscale, const Arg& yscale, const Arg& angle) { return call(link_draw_text_ext_transformed, x, y, text, separation, width, xscale, yscale, angle); }
VSL_BUILTIN_LINK(draw_text_transformed);
inline Value draw_text_transformed(const Arg& x, const Arg& y, const Arg& text, const Arg& xscale, const Arg& yscale, const Arg& angle) { return call(link_draw_text_transformed, x, y, text, xscale, yscale, angle); }
VSL_BUILTIN_LINK(string_width);
inline Value string_width(const Arg& text) { return call(link_string_width, text); }
// clang-format on

}  // namespace vsl
