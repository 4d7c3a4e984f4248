#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Function/Function_Graphics.h"
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics/Graphics_View.h"
#include "engine/Files/Graphics_API/Graphics_Frame.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Files/Graphics_API/GraphicsTestSupport.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "support/builtin_call.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::map<std::string, TRoutine>& handlers()
{
    static std::map<std::string, TRoutine> table;
    if (table.empty())
        RegisterGraphicsBuiltins([](const char* name, TRoutine fn, int, bool) { table[name] = fn; });
    return table;
}

Value call(const char* name, std::initializer_list<Value> args)
{
    const auto it = handlers().find(name);
    EXPECT_NE(it, handlers().end()) << name;
    SetCurrentBuiltinName(name);
    return call_builtin(it->second, std::span<const Value>(args.begin(), args.size()));
}

double num(const Value& v) { return v.raw().real; }

constexpr uint32_t WANT_RED = 0xFF0000FFu;
constexpr uint32_t WANT_BLACK = 0xFF000000u;

class PrimitiveTest : public GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        ResetDrawColourState(false);
        SetDrawColour(0x0000FF);
    }
    uint32_t at(int32_t x, int32_t y) { return pixel(GetScreenTarget(), x, y); }
};

}

TEST(GraphicsBuiltins, ColourRowsAndTwins)
{
    struct Case {
        const char* name;
        std::initializer_list<Value> args;
        double want;
    };
    const Case CASES[] = {
        { "make_colour_rgb", { Value::real(256.0), Value::real(0.0), Value::real(0.0) }, 256 },
        { "make_color_rgb", { Value::real(0.0), Value::real(1.0), Value::real(0.0) }, 256 },
        { "make_colour_hsv", { Value::real(0.0), Value::real(0.0), Value::real(255.0) }, 16777215 },
        { "colour_get_hue", { Value::real(double(0x00FFFF)) }, 42.5 },
        { "color_get_blue", { Value::real(double(0x123456)) }, 0x12 },
        { "merge_colour", { Value::real(0.0), Value::real(double(0xFFFFFF)), Value::real(0.5) }, double(0x808080) },
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(num(call(c.name, c.args)), c.want);
    }
    const char* twins[][2] = { { "draw_set_color", "draw_set_colour" }, { "merge_color", "merge_colour" },
        { "draw_rectangle_color", "draw_rectangle_colour" }, { "draw_vertex_texture_color", "draw_vertex_texture_colour" } };
    for (const auto& pair : twins) {
        SCOPED_TRACE(pair[0]);
        EXPECT_EQ(handlers().at(pair[0]), handlers().at(pair[1]));
    }
}

TEST(GraphicsBuiltins, DrawStateAndShortCalls)
{
    ResetDrawColourState(false);
    struct AlphaCase {
        double in, want;
    };
    for (const AlphaCase& c : { AlphaCase { 1.5, 1.0 }, { 0.5, 127.0 / 255.0 }, { -1.0, 0.0 } }) {
        SCOPED_TRACE(c.in);
        call("draw_set_alpha", { Value::real(c.in) });
        EXPECT_DOUBLE_EQ(num(call("draw_get_alpha", {})), c.want);
    }
    call("draw_set_alpha", { Value::real(1.0) });
    call("draw_set_colour", { Value::real(double(0x7F112233)) });
    EXPECT_EQ(num(call("draw_get_colour", {})), double(0x112233));
    EXPECT_EQ(GetDrawColour(), 0xFF112233u);
    struct Precision {
        double in, want;
    };
    for (const Precision& c : { Precision { 2, 4 }, { 3, 4 }, { 30, 28 }, { 100, 64 }, { 24, 24 } }) {
        SCOPED_TRACE(c.in);
        call("draw_set_circle_precision", { Value::real(c.in) });
        EXPECT_EQ(num(call("draw_get_circle_precision", {})), c.want);
    }
    // Registered with one argument, read with two: the reset waits for the
    // next frame, multisampling stays off on this device.
    call("display_reset", { Value::real(8.0), Value::boolean(true) });
    EXPECT_EQ(DisplayResetCountdown, 1);
    EXPECT_EQ(GetDisplayFrameState().multisampleLevel, 0);
    DisplayResetCountdown = 0;
    SetVsyncEnabled(false);
    const std::string error = value_test::raised_message([] { call("draw_roundrect_ext", { Value::real(1.0) }); });
    EXPECT_NE(error.find("draw_roundrect_ext :: takes 7 arguments"), std::string::npos) << error;
}

TEST(GraphicsState, DrawDepthStaysInsideTheViewRange)
{
    struct Case {
        float in, want;
    };
    for (const Case& c : { Case { 20000.0f, 16000.0f }, { -20000.0f, -16000.0f }, { 16000.0f, 16000.0f },
             { -123.5f, -123.5f } }) {
        SCOPED_TRACE(c.in);
        SetDrawDepth(c.in);
        EXPECT_EQ(GetDrawDepth(), c.want);
    }
    SetDrawDepth(0.0f);
}

TEST_F(PrimitiveTest, RectangleSpansAndOutlineCorners)
{
    // The far corner as given takes the one-pixel offset, before ordering.
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
        bool outline;
        int32_t litX, darkX; // on row 5
    };
    constexpr Case CASES[] = {
        { "forward covers 0..10", 0, 0, 10, 10, false, 10, 11 },
        { "reversed covers 1..9", 10, 10, 0, 0, false, 1, 0 },
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        DrawClear(WANT_BLACK);
        DrawRectangle(c.x1, c.y1, c.x2, c.y2, c.outline);
        EXPECT_EQ(at(c.litX, 5), WANT_RED);
        EXPECT_EQ(at(c.darkX, 5), WANT_BLACK);
    }
    DrawClear(WANT_BLACK);
    DrawRectangle(20, 20, 30, 30, true);
    // Edges on the offset coordinates 20 and 31.01; the corner points land
    // on the outline's own corners, never one pixel outside it.
    for (const auto& [x, y] : { std::pair { 20, 25 }, { 31, 25 }, { 25, 20 }, { 25, 31 }, { 20, 20 }, { 31, 20 },
             { 31, 31 }, { 20, 31 } }) {
        SCOPED_TRACE(x * 100 + y);
        EXPECT_EQ(at(x, y), WANT_RED);
    }
    for (const auto& [x, y] : { std::pair { 25, 25 }, { 19, 19 }, { 31, 19 }, { 19, 31 }, { 32, 32 } }) {
        SCOPED_TRACE(x * 100 + y);
        EXPECT_EQ(at(x, y), WANT_BLACK);
    }
}

TEST_F(PrimitiveTest, ShapesThroughTheirBuiltins)
{
    DrawClear(WANT_BLACK);
    call("draw_circle", { Value::real(32.0), Value::real(32.0), Value::real(10.0), Value::boolean(false) });
    EXPECT_EQ(at(32, 32), WANT_RED);
    EXPECT_EQ(at(32, 50), WANT_BLACK);
    call("draw_clear_alpha", { Value::real(double(0x00FF00)), Value::real(0.5) });
    EXPECT_EQ(at(0, 0), 0x7F00FF00u);
    EXPECT_EQ(num(call("draw_getpixel", { Value::real(0.0), Value::real(0.0) })), double(0x00FF00));
    EXPECT_EQ(num(call("draw_getpixel_ext", { Value::real(0.0), Value::real(0.0) })), double(0x7F00FF00u));
    EXPECT_EQ(num(call("draw_getpixel_ext", { Value::real(-1.0), Value::real(0.0) })), 0.0);
    call("draw_clear", { Value::real(0.0) });
    // Amount 0: only the back is drawn.
    call("draw_healthbar", { Value::real(0.0), Value::real(0.0), Value::real(20.0), Value::real(4.0), Value::real(0.0), Value::real(double(0xFF0000)),
                               Value::real(0.0), Value::real(double(0x00FF00)), Value::real(0.0), Value::boolean(true), Value::boolean(false) });
    EXPECT_EQ(at(10, 2), 0xFFFF0000u);
    call("draw_healthbar", { Value::real(0.0), Value::real(0.0), Value::real(20.0), Value::real(4.0), Value::real(100.0), Value::real(double(0xFF0000)),
                               Value::real(0.0), Value::real(double(0x00FF00)), Value::real(0.0), Value::boolean(true), Value::boolean(false) });
    EXPECT_EQ(at(10, 2), 0xFF00FF00u);
    call("draw_line_width", { Value::real(5.0), Value::real(40.0), Value::real(5.0), Value::real(40.0), Value::real(4.0) });
    EXPECT_EQ(at(5, 40), WANT_BLACK); // zero length draws nothing
}

TEST_F(PrimitiveTest, UserPrimitives)
{
    DrawClear(WANT_BLACK);
    FlushVertexBatch();
    const uint64_t before = GetBatchStats().reservations;
    PrimitiveBegin(PRIM_TRIANGLE_STRIP, -1);
    PrimitiveVertex(0, 0);
    PrimitiveVertex(10, 0);
    PrimitiveEnd();
    EXPECT_EQ(GetBatchStats().reservations, before); // two strip vertices make nothing
    PrimitiveBegin(PRIM_TRIANGLE_LIST, -1);
    PrimitiveVertexColour(0, 0, 0x00FF00, 1.0f);
    PrimitiveVertexColour(20, 0, 0x00FF00, 1.0f);
    PrimitiveVertexColour(0, 20, 0x00FF00, 1.0f);
    PrimitiveEnd();
    EXPECT_EQ(at(2, 2), 0xFF00FF00u);
    for (int64_t bad : { int64_t(5000), int64_t(-7), int64_t(20000) }) {
        SCOPED_TRACE(bad);
        const std::string error = value_test::raised_message([&] { PrimitiveBegin(PRIM_TRIANGLE_LIST, bad); });
        EXPECT_NE(error.find("Illegal texture supplied."), std::string::npos) << error;
    }
}

TEST_F(PrimitiveTest, TextureTableReusesFreedIdsAndReportsRatios)
{
    ClearTextureTable();
    std::vector<uint8_t> pixels(100 * 4 * 4, 0xFF);
    int32_t ids[4];
    for (int32_t& id : ids)
        id = CreateTextureFromPixels(100, 4, pixels.data(), int32_t(pixels.size()));
    EXPECT_EQ(ids[3], 3);
    FreeTexture(3);
    EXPECT_FALSE(TextureExists(3));
    EXPECT_EQ(GetTextureWidthRatio(3), 1.0f);
    EXPECT_EQ(CreateTextureFromPixels(100, 4, pixels.data(), int32_t(pixels.size())), 3);
    // A size stored below the texture's own width gives its share.
    TextureEntry* e = GetTextureEntry(0);
    e->invWidth = 1.0f / 128.0f;
    EXPECT_FLOAT_EQ(GetTextureWidthRatio(0), 100.0f / 128.0f);
    ShutdownTextureTable();
}

TEST_F(PrimitiveTest, DisplayBufferSizeAndCullRectangle)
{
    SetMaxDisplaySize(100, 100);
    SetDisplayBufferSize(640, 480);
    int32_t w = 0, h = 0;
    GetDisplayBufferSize(&w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
    SetMaxDisplaySize(8192, 8192);
    Matrix4 identity;
    MatrixIdentity(identity);
    SetMatrix(MATRIX_WORLD, identity.m);
    SetupViewProjection(0, 0, 640, 480, 0);
    UpdateCullRect();
    const CullRectangle& r = GetCullRect();
    EXPECT_EQ(r.left, 0.0f);
    EXPECT_EQ(r.top, 0.0f);
    EXPECT_EQ(r.right, 640.0f);
    EXPECT_EQ(r.bottom, 480.0f);
}
