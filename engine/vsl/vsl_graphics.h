#pragma once
// Facade entries of the graphics built-ins: colours, the draw state, the
// shapes and the text windows draw with.

#include "engine/vsl/vsl.h"

namespace vsl {

// clang-format off
VSL_BUILTIN_LINK(draw_circle);
inline Value draw_circle(const Arg& x, const Arg& y, const Arg& r, bool outline) { return call(link_draw_circle, x, y, r, outline); }
VSL_BUILTIN_LINK(draw_clear);
inline Value draw_clear(const Arg& colour) { return call(link_draw_clear, colour); }
VSL_BUILTIN_LINK(draw_clear_alpha);
inline Value draw_clear_alpha(const Arg& colour, const Arg& alpha) { return call(link_draw_clear_alpha, colour, alpha); }
VSL_BUILTIN_LINK(draw_ellipse);
inline Value draw_ellipse(const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2, bool outline) { return call(link_draw_ellipse, x1, y1, x2, y2, outline); }
VSL_BUILTIN_LINK(draw_get_alpha);
inline Value draw_get_alpha() { return call(link_draw_get_alpha); }
VSL_BUILTIN_LINK(draw_get_color);
inline Value draw_get_color() { return call(link_draw_get_color); }
VSL_BUILTIN_LINK(draw_get_colour);
inline Value draw_get_colour() { return call(link_draw_get_colour); }
VSL_BUILTIN_LINK(draw_get_font);
inline Value draw_get_font() { return call(link_draw_get_font); }
VSL_BUILTIN_LINK(draw_get_halign);
inline Value draw_get_halign() { return call(link_draw_get_halign); }
VSL_BUILTIN_LINK(draw_get_valign);
inline Value draw_get_valign() { return call(link_draw_get_valign); }
VSL_BUILTIN_LINK(draw_line);
inline Value draw_line(const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2) { return call(link_draw_line, x1, y1, x2, y2); }
VSL_BUILTIN_LINK(draw_line_width);
inline Value draw_line_width(const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2, const Arg& width) { return call(link_draw_line_width, x1, y1, x2, y2, width); }
VSL_BUILTIN_LINK(draw_rectangle);
inline Value draw_rectangle(const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2, bool outline) { return call(link_draw_rectangle, x1, y1, x2, y2, outline); }
VSL_BUILTIN_LINK(draw_rectangle_colour);
inline Value draw_rectangle_colour(const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2, const Arg& c1, const Arg& c2, const Arg& c3, const Arg& c4, bool outline) { return call(link_draw_rectangle_colour, x1, y1, x2, y2, c1, c2, c3, c4, outline); }
VSL_BUILTIN_LINK(draw_roundrect_ext);
inline Value draw_roundrect_ext(const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2, const Arg& rx, const Arg& ry, bool outline) { return call(link_draw_roundrect_ext, x1, y1, x2, y2, rx, ry, outline); }
VSL_BUILTIN_LINK(draw_set_alpha);
inline Value draw_set_alpha(const Arg& alpha) { return call(link_draw_set_alpha, alpha); }
VSL_BUILTIN_LINK(draw_set_colour);
inline Value draw_set_colour(const Arg& colour) { return call(link_draw_set_colour, colour); }
VSL_BUILTIN_LINK(draw_set_font);
inline Value draw_set_font(const Arg& font) { return call(link_draw_set_font, font); }
VSL_BUILTIN_LINK(draw_set_halign);
inline Value draw_set_halign(const Arg& align) { return call(link_draw_set_halign, align); }
VSL_BUILTIN_LINK(draw_set_valign);
inline Value draw_set_valign(const Arg& align) { return call(link_draw_set_valign, align); }
VSL_BUILTIN_LINK(draw_text);
inline Value draw_text(const Arg& x, const Arg& y, const Arg& text) { return call(link_draw_text, x, y, text); }
VSL_BUILTIN_LINK(draw_text_colour);
inline Value draw_text_colour(const Arg& x, const Arg& y, const Arg& text, const Arg& c1, const Arg& c2, const Arg& c3, const Arg& c4, const Arg& alpha) { return call(link_draw_text_colour, x, y, text, c1, c2, c3, c4, alpha); }
VSL_BUILTIN_LINK(draw_text_ext);
inline Value draw_text_ext(const Arg& x, const Arg& y, const Arg& text, const Arg& separation, const Arg& width) { return call(link_draw_text_ext, x, y, text, separation, width); }
VSL_BUILTIN_LINK(draw_text_ext_colour);
inline Value draw_text_ext_colour(const Arg& x, const Arg& y, const Arg& text, const Arg& sep, const Arg& w, const Arg& c1, const Arg& c2, const Arg& c3, const Arg& c4, const Arg& alpha) { return call(link_draw_text_ext_colour, x, y, text, sep, w, c1, c2, c3, c4, alpha); }
VSL_BUILTIN_LINK(draw_text_ext_transformed);
inline Value draw_text_ext_transformed(const Arg& x, const Arg& y, const Arg& text, const Arg& separation, const Arg& width, const Arg& xscale, const Arg& yscale, const Arg& angle) { return call(link_draw_text_ext_transformed, x, y, text, separation, width, xscale, yscale, angle); }
VSL_BUILTIN_LINK(draw_text_transformed);
inline Value draw_text_transformed(const Arg& x, const Arg& y, const Arg& text, const Arg& xscale, const Arg& yscale, const Arg& angle) { return call(link_draw_text_transformed, x, y, text, xscale, yscale, angle); }
VSL_BUILTIN_LINK(draw_triangle);
inline Value draw_triangle(const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2, const Arg& x3, const Arg& y3, bool outline) { return call(link_draw_triangle, x1, y1, x2, y2, x3, y3, outline); }
VSL_BUILTIN_LINK(draw_sprite_ext);
inline Value draw_sprite_ext(const Arg& sprite, const Arg& frame, const Arg& x, const Arg& y, const Arg& xscale, const Arg& yscale, const Arg& angle, const Arg& colour, const Arg& alpha) { return call(link_draw_sprite_ext, sprite, frame, x, y, xscale, yscale, angle, colour, alpha); }
VSL_BUILTIN_LINK(draw_surface);
inline Value draw_surface(const Arg& id, const Arg& x, const Arg& y) { return call(link_draw_surface, id, x, y); }
VSL_BUILTIN_LINK(draw_surface_ext);
inline Value draw_surface_ext(const Arg& id, const Arg& x, const Arg& y, const Arg& xscale, const Arg& yscale, const Arg& angle, const Arg& colour, const Arg& alpha) { return call(link_draw_surface_ext, id, x, y, xscale, yscale, angle, colour, alpha); }
VSL_BUILTIN_LINK(surface_create);
inline Value surface_create(const Arg& width, const Arg& height) { return call(link_surface_create, width, height); }
VSL_BUILTIN_LINK(surface_exists);
inline Value surface_exists(const Arg& id) { return call(link_surface_exists, id); }
VSL_BUILTIN_LINK(surface_free);
inline Value surface_free(const Arg& id) { return call(link_surface_free, id); }
VSL_BUILTIN_LINK(surface_getpixel_ext);
inline Value surface_getpixel_ext(const Arg& id, const Arg& x, const Arg& y) { return call(link_surface_getpixel_ext, id, x, y); }
VSL_BUILTIN_LINK(surface_reset_target);
inline Value surface_reset_target() { return call(link_surface_reset_target); }
VSL_BUILTIN_LINK(surface_save);
inline Value surface_save(const Arg& id, const Arg& path) { return call(link_surface_save, id, path); }
VSL_BUILTIN_LINK(surface_set_target);
inline Value surface_set_target(const Arg& id) { return call(link_surface_set_target, id); }
VSL_BUILTIN_LINK(make_colour_rgb);
inline Value make_colour_rgb(const Arg& r, const Arg& g, const Arg& b) { return call(link_make_colour_rgb, r, g, b); }
VSL_BUILTIN_LINK(merge_colour);
inline Value merge_colour(const Arg& a, const Arg& b, const Arg& amount) { return call(link_merge_colour, a, b, amount); }
VSL_BUILTIN_LINK(sprite_add);
inline Value sprite_add(const Arg& path, const Arg& count, const Arg& removeBack, const Arg& smooth, const Arg& x, const Arg& y) { return call(link_sprite_add, path, count, removeBack, smooth, x, y); }
VSL_BUILTIN_LINK(sprite_exists);
inline Value sprite_exists(const Arg& sprite) { return call(link_sprite_exists, sprite); }
VSL_BUILTIN_LINK(sprite_get_height);
inline Value sprite_get_height(const Arg& sprite) { return call(link_sprite_get_height, sprite); }
VSL_BUILTIN_LINK(sprite_get_width);
inline Value sprite_get_width(const Arg& sprite) { return call(link_sprite_get_width, sprite); }
VSL_BUILTIN_LINK(string_height);
inline Value string_height(const Arg& text) { return call(link_string_height, text); }
VSL_BUILTIN_LINK(string_height_ext);
inline Value string_height_ext(const Arg& text, const Arg& sep, const Arg& w) { return call(link_string_height_ext, text, sep, w); }
VSL_BUILTIN_LINK(string_width);
inline Value string_width(const Arg& text) { return call(link_string_width, text); }
VSL_BUILTIN_LINK(string_width_ext);
inline Value string_width_ext(const Arg& text, const Arg& sep, const Arg& w) { return call(link_string_width_ext, text, sep, w); }
// clang-format on

}  // namespace vsl
