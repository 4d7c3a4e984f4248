// Separator lines, text with the optional drop shadow, the start of a
// window drag and text width in a given font. The printers run in every
// window's draw event, so they keep to plain values and allocate nothing.
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_graphics.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(mouseX);
VSL_VAR(mouseY);
VSL_VAR(move_x);
VSL_VAR(move_y);
VSL_VAR(shadows);
VSL_VAR(x);
VSL_VAR(y);

namespace {

constexpr double LIGHT_GREY = 0xCCCCCC;

Value or_default(int argc, RValue** args, int i, const Value& fallback) {
    const RValue& v = app::arg(argc, args, i);
    return app::is_undefined(v) ? fallback : Value::copy_of(v);
}

// Two one-pixel lines, the second one pixel right and down in colour2.
void separator(int argc, RValue** args, bool horizontal) {
    const double x = ValueToReal(app::arg(argc, args, 0));
    const double y = ValueToReal(app::arg(argc, args, 1));
    const double length = ValueToReal(app::arg(argc, args, 2));
    const Value colour = or_default(argc, args, 3, Value::real(LIGHT_GREY));
    const Value colour2 = or_default(argc, args, 4, Value::real(0));
    const double dx = horizontal ? length : 0;
    const double dy = horizontal ? 0 : length;
    vsl::draw_set_colour(colour);
    vsl::draw_rectangle(x, y, x + dx, y + dy, false);
    vsl::draw_set_colour(colour2);
    vsl::draw_rectangle(x + 1, y + 1, x + dx + 1, y + dy + 1, false);
}

// The shared frame of the four printers: `first` is the index of the text
// colour argument; draw(dx, dy) writes the text offset by (dx, dy).
template <class Draw>
void shadowed(int argc, RValue** args, int first, int fontIndex, Draw draw) {
    const Value colour = app::arg_value(argc, args, first);
    const Value shadow = or_default(argc, args, first + 1, Value::real(0));
    const Value offsetX = or_default(argc, args, first + 2, Value::real(1));
    const Value offsetY = or_default(argc, args, first + 3, offsetX);
    const Value savedColour = vsl::draw_get_color();
    const Value savedFont = vsl::draw_get_font();
    vsl::draw_set_font(or_default(argc, args, fontIndex, savedFont));
    if (vsl::global(vsl::vars::shadows).to_bool()) {
        vsl::draw_set_colour(shadow);
        draw(offsetX.to_real(), offsetY.to_real());
    }
    vsl::draw_set_colour(colour);
    draw(0.0, 0.0);
    vsl::draw_set_font(savedFont);
    vsl::draw_set_colour(savedColour);
}

double real_arg(int argc, RValue** args, int i) { return ValueToReal(app::arg(argc, args, i)); }

}  // namespace

VSL_SCRIPT(draw_horizontal_line) {
    separator(argc, args, true);
    return app::give(result, Value{});
}

VSL_SCRIPT(draw_vertical_line) {
    separator(argc, args, false);
    return app::give(result, Value{});
}

VSL_SCRIPT(drop_shadow_text) {
    const double x = real_arg(argc, args, 0), y = real_arg(argc, args, 1);
    const Value text = app::arg_value(argc, args, 2);
    shadowed(argc, args, 3, 7, [&](double dx, double dy) { vsl::draw_text(x + dx, y + dy, text); });
    return app::give(result, Value{});
}

VSL_SCRIPT(drop_shadow_text_ext) {
    const double x = real_arg(argc, args, 0), y = real_arg(argc, args, 1);
    const Value text = app::arg_value(argc, args, 2);
    const Value separation = app::arg_value(argc, args, 3), width = app::arg_value(argc, args, 4);
    shadowed(argc, args, 5, 9,
             [&](double dx, double dy) { vsl::draw_text_ext(x + dx, y + dy, text, separation, width); });
    return app::give(result, Value{});
}

VSL_SCRIPT(drop_shadow_text_transformed) {
    const double x = real_arg(argc, args, 0), y = real_arg(argc, args, 1);
    const Value text = app::arg_value(argc, args, 2);
    const Value xscale = or_default(argc, args, 7, Value::real(1));
    const Value yscale = or_default(argc, args, 8, xscale);
    const Value angle = or_default(argc, args, 9, Value::real(0));
    shadowed(argc, args, 3, 10,
             [&](double dx, double dy) { vsl::draw_text_transformed(x + dx, y + dy, text, xscale, yscale, angle); });
    return app::give(result, Value{});
}

VSL_SCRIPT(drop_shadow_ext_text_transformed) {
    const double x = real_arg(argc, args, 0), y = real_arg(argc, args, 1);
    const Value text = app::arg_value(argc, args, 2);
    const Value separation = app::arg_value(argc, args, 3), width = app::arg_value(argc, args, 4);
    const Value xscale = or_default(argc, args, 9, Value::real(1));
    const Value yscale = or_default(argc, args, 10, xscale);
    const Value angle = or_default(argc, args, 11, Value::real(0));
    shadowed(argc, args, 5, 12, [&](double dx, double dy) {
        vsl::draw_text_ext_transformed(x + dx, y + dy, text, separation, width, xscale, yscale, angle);
    });
    return app::give(result, Value{});
}

// Starts a drag when the pointer is in the 20-pixel title band above the
// window, strictly inside all four edges.
VSL_SCRIPT(move_windows) {
    const double width = real_arg(argc, args, 0);
    CInstance* window = vsl::CurrentSelf();
    const double x = vsl::member(window, vsl::vars::x).to_real();
    const double y = vsl::member(window, vsl::vars::y).to_real();
    const double mx = vsl::global(vsl::vars::mouseX).to_real();
    const double my = vsl::global(vsl::vars::mouseY).to_real();
    if (my < y && my > y - 20 && mx > x && mx < x + width) {
        vsl::set_member(window, vsl::vars::move_x, x - mx);
        vsl::set_member(window, vsl::vars::move_y, y - my);
    }
    return app::give(result, Value{});
}

VSL_SCRIPT(GetStringWidth) {
    const Value saved = vsl::draw_get_font();
    vsl::draw_set_font(app::arg_value(argc, args, 1));
    const Value width = vsl::string_width(app::arg_value(argc, args, 0));
    vsl::draw_set_font(saved);
    return app::give(result, width);
}
