// Separator lines, shadowed text, the title-band drag and text width,
// checked through the drawing calls they make.
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_test.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(mouseX);
VSL_VAR(mouseY);
VSL_VAR(move_x);
VSL_VAR(move_y);
VSL_VAR(shadows);
VSL_VAR(x);
VSL_VAR(y);

namespace {

struct Drawing {
    double colour = 0x123456;
    double font = 3;
    std::vector<std::string> calls;
};
Drawing g_draw;

std::string num(const RValue& v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", ValueToReal(v));
    return text;
}
void set_colour(RValue&, CInstance*, CInstance*, int, RValue* a) {
    g_draw.colour = ValueToReal(a[0]);
    g_draw.calls.push_back("colour " + num(a[0]));
}
void get_colour(RValue& r, CInstance*, CInstance*, int, RValue*) { r = MakeReal(g_draw.colour); }
void set_font(RValue&, CInstance*, CInstance*, int, RValue* a) {
    g_draw.font = ValueToReal(a[0]);
    g_draw.calls.push_back("font " + num(a[0]));
}
void get_font(RValue& r, CInstance*, CInstance*, int, RValue*) { r = MakeReal(g_draw.font); }
void rectangle(RValue&, CInstance*, CInstance*, int, RValue* a) {
    g_draw.calls.push_back("rect " + num(a[0]) + "," + num(a[1]) + " " + num(a[2]) + "," + num(a[3]));
}
// "text x,y 'text' extra..." with every argument after the text.
void text(RValue&, CInstance*, CInstance*, int argc, RValue* a) {
    std::string call = "text " + num(a[0]) + "," + num(a[1]) + " " + StringValueText(a[2]);
    for (int i = 3; i < argc; ++i) call += " " + num(a[i]);
    g_draw.calls.push_back(call);
}
void width(RValue& r, CInstance*, CInstance*, int, RValue*) { r = MakeReal(g_draw.font * 100); }

class DrawingTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        g_draw = Drawing{};
        ReplaceBuiltinHandler("draw_set_colour", set_colour);
        ReplaceBuiltinHandler("draw_get_color", get_colour);
        ReplaceBuiltinHandler("draw_set_font", set_font);
        ReplaceBuiltinHandler("draw_get_font", get_font);
        ReplaceBuiltinHandler("draw_rectangle", rectangle);
        for (const char* name : {"draw_text", "draw_text_ext", "draw_text_transformed", "draw_text_ext_transformed"})
            ReplaceBuiltinHandler(name, text);
        ReplaceBuiltinHandler("string_width", width);
        vsl::set_global(vsl::vars::shadows, 1);
    }
    using Calls = std::vector<std::string>;
};

TEST_F(DrawingTest, SeparatorLines) {
    vsl::run_script(vsl_Script_draw_horizontal_line, 10, 20, 100);
    EXPECT_EQ(g_draw.calls, (Calls{"colour 13421772", "rect 10,20 110,20", "colour 0", "rect 11,21 111,21"}));
    EXPECT_EQ(g_draw.colour, 0);
    g_draw.calls.clear();
    vsl::run_script(vsl_Script_draw_vertical_line, 10, 20, 100, 255, 65280);
    EXPECT_EQ(g_draw.calls, (Calls{"colour 255", "rect 10,20 10,120", "colour 65280", "rect 11,21 11,121"}));
}

TEST_F(DrawingTest, ShadowedText) {
    struct Case {
        const char* name;
        double shadows;
        std::vector<Value> args;  // after x, y, text, colour
        Calls want;
    };
    const Case cases[] = {
        {"no shadow", 0, {}, {"font 3", "colour 255", "text 10,20 hi", "font 3", "colour 1193046"}},
        {"defaults",
         1,
         {},
         {"font 3", "colour 0", "text 11,21 hi", "colour 255", "text 10,20 hi", "font 3", "colour 1193046"}},
        {"x offset only",
         1,
         {Value::real(7), Value::real(2)},
         {"font 3", "colour 7", "text 12,22 hi", "colour 255", "text 10,20 hi", "font 3", "colour 1193046"}},
        {"font given",
         1,
         {Value(), Value(), Value(), Value::real(9)},
         {"font 9", "colour 0", "text 11,21 hi", "colour 255", "text 10,20 hi", "font 3", "colour 1193046"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_draw.calls.clear();
        vsl::set_global(vsl::vars::shadows, c.shadows);
        const Value x = Value::real(10), y = Value::real(20), text = Value::string("hi"), colour = Value::real(255);
        switch (c.args.size()) {
            case 0: vsl::run_script(vsl_Script_drop_shadow_text, x, y, text, colour); break;
            case 2: vsl::run_script(vsl_Script_drop_shadow_text, x, y, text, colour, c.args[0], c.args[1]); break;
            default:
                vsl::run_script(vsl_Script_drop_shadow_text, x, y, text, colour, c.args[0], c.args[1], c.args[2],
                                c.args[3]);
        }
        EXPECT_EQ(g_draw.calls, c.want);
        EXPECT_EQ(g_draw.font, 3);
    }
}

TEST_F(DrawingTest, TransformedShadowIsOffsetInScreenPixels) {
    vsl::run_script(vsl_Script_drop_shadow_text_transformed, 10, 20, "hi", 255, Value(), Value(), Value(), 2, Value(),
                    90);
    EXPECT_EQ(g_draw.calls, (Calls{"font 3", "colour 0", "text 11,21 hi 2 2 90", "colour 255", "text 10,20 hi 2 2 90",
                                   "font 3", "colour 1193046"}));
    g_draw.calls.clear();
    vsl::run_script(vsl_Script_drop_shadow_ext_text_transformed, 10, 20, "hi", 16, 300, 255);
    EXPECT_EQ(g_draw.calls[2], "text 11,21 hi 16 300 1 1 0");
    g_draw.calls.clear();
    vsl::run_script(vsl_Script_drop_shadow_text_ext, 10, 20, "hi", 16, 300, 255);
    EXPECT_EQ(g_draw.calls[2], "text 11,21 hi 16 300");
}

TEST_F(DrawingTest, TitleBandDragAndTextWidth) {
    Value window = value_test::new_struct();
    vsl::ScriptFrame frame("vsl_Object_window_Step_0", reinterpret_cast<CInstance*>(window.raw().obj), nullptr);
    vsl::set_member(window.raw().obj, vsl::vars::x, 100);
    vsl::set_member(window.raw().obj, vsl::vars::y, 50);
    struct Case {
        double mx, my;
        bool drags;
    };
    const Case cases[] = {{105, 40, true}, {105, 50, false}, {105, 30, false}, {100, 40, false}, {300, 40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mx) + "," + std::to_string(c.my));
        vsl::set_member(window.raw().obj, vsl::vars::move_x, -1);
        vsl::set_member(window.raw().obj, vsl::vars::move_y, -1);
        vsl::set_global(vsl::vars::mouseX, c.mx);
        vsl::set_global(vsl::vars::mouseY, c.my);
        vsl::run_script(vsl_Script_move_windows, 200);
        EXPECT_EQ(vsl::member(window.raw().obj, vsl::vars::move_x).as_real(), c.drags ? -5 : -1);
        EXPECT_EQ(vsl::member(window.raw().obj, vsl::vars::move_y).as_real(), c.drags ? 10 : -1);
    }
    EXPECT_EQ(vsl::run_script(vsl_Script_GetStringWidth, "abc", 7).as_real(), 700);
    EXPECT_EQ(g_draw.font, 3);
}

}  // namespace
