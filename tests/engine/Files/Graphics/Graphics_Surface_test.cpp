// Surfaces through their built-ins on the software device: drawing into a
// surface and the surface onto the screen, pixels read back, the target
// stack putting back the screen and its viewport, the errors, and the PNG
// a surface saves.
#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Function/Function_Surface.h"
#include "engine/Files/Graphics/Graphics_Sprite.h"
#include "engine/Files/Graphics/Graphics_Surface.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics/Graphics_View.h"
#include "engine/Files/Graphics/SurfaceBuiltinCalls.h"
#include "engine/Files/Graphics_API/GraphicsTestSupport.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "host/gfx/png.h"
#include "support/builtin_call.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

using surface_calls::call;
using surface_calls::n;
using surface_calls::num;

class SurfaceTest : public GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        // As a frame leaves the screen: the viewport and view over all of it.
        SetViewport(0, 0, SIZE, SIZE);
        SetupViewProjection(0.0f, 0.0f, float(SIZE), float(SIZE), 0.0f);
    }
    void TearDown() override
    {
        SurfaceFreeAll();
        ClearTextureTable();
        ResetSandboxPlaces();
        GraphicsTest::TearDown();
    }
    uint32_t screen(int32_t x, int32_t y) { return pixel(GetScreenTarget(), x, y); }
    // A surface of the given size filled with one colour (byte 0 red).
    int32_t filled(int32_t w, int32_t h, uint32_t colour)
    {
        const int32_t id = int32_t(num(call("surface_create", { n(w), n(h) })));
        EXPECT_EQ(num(call("surface_set_target", { n(id) })), 1.0);
        ClearTargets(colour, 1.0f, 0, 1);
        EXPECT_EQ(num(call("surface_reset_target", {})), 1.0);
        return id;
    }
};

}

TEST_F(SurfaceTest, DrawnWholeAndScaledOntoTheScreen)
{
    const int32_t id = int32_t(num(call("surface_create", { n(16), n(8) })));
    EXPECT_EQ(num(call("surface_exists", { n(id) })), 1.0);
    EXPECT_EQ(num(call("surface_get_width", { n(id) })), 16.0);
    EXPECT_EQ(num(call("surface_get_height", { n(id) })), 8.0);
    // New surfaces are transparent black.
    EXPECT_EQ(num(call("surface_getpixel_ext", { n(id), n(3), n(3) })), 0.0);
    EXPECT_EQ(num(call("surface_set_target", { n(id) })), 1.0);
    EXPECT_EQ(num(call("surface_get_target", {})), double(id));
    ClearTargets(RED, 1.0f, 0, 1);
    ASSERT_EQ(num(call("surface_reset_target", {})), 1.0);
    EXPECT_EQ(num(call("surface_get_target", {})), -1.0);
    EXPECT_EQ(num(call("surface_getpixel_ext", { n(id), n(15), n(7) })), 255.0 + 255.0 * 16777216.0);
    EXPECT_EQ(num(call("surface_getpixel", { n(id), n(15), n(7) })), 255.0);
    EXPECT_EQ(num(call("surface_getpixel_ext", { n(id), n(16), n(0) })), 0.0);

    // Drawing after the reset lands on the screen again.
    call("draw_surface", { n(id), n(10), n(10) });
    call("draw_surface_ext", { n(id), n(40), n(40), n(0.5), n(0.5), n(0), n(-1), n(1) });
    const struct {
        int32_t x, y;
        uint32_t want;
    } cases[] = { { 10, 10, RED }, { 25, 17, RED }, { 26, 10, OPAQUE_BLACK }, { 10, 18, OPAQUE_BLACK },
        { 40, 40, RED }, { 47, 43, RED }, { 48, 40, OPAQUE_BLACK }, { 40, 44, OPAQUE_BLACK } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x * 100 + c.y);
        EXPECT_EQ(screen(c.x, c.y), c.want);
    }
    call("surface_free", { n(id) });
    EXPECT_EQ(num(call("surface_exists", { n(id) })), 0.0);
    EXPECT_EQ(num(call("surface_get_width", { n(id) })), -1.0);
}

TEST_F(SurfaceTest, NestedTargetsPutBackTheirViewport)
{
    const int32_t outer = filled(32, 16, BLUE);
    const int32_t inner = filled(4, 4, GREEN);
    call("surface_set_target", { n(outer) });
    EXPECT_EQ(GetDrawingSpace().viewportWidth, 32);
    // The same surface again pushes an entry and changes nothing.
    call("surface_set_target", { n(outer) });
    call("surface_set_target", { n(inner) });
    EXPECT_EQ(GetDrawingSpace().viewportWidth, 4);
    call("surface_reset_target", {});
    EXPECT_EQ(GetDrawingSpace().viewportWidth, 32);
    call("draw_surface", { n(inner), n(2), n(2) });
    call("surface_reset_target", {});
    EXPECT_EQ(num(call("surface_get_target", {})), double(outer));
    call("surface_reset_target", {});
    EXPECT_EQ(GetDrawingSpace().viewportWidth, SIZE);
    EXPECT_EQ(num(call("surface_get_target", {})), -1.0);
    EXPECT_EQ(num(call("surface_getpixel_ext", { n(outer), n(2), n(2) })), double(GREEN));
    EXPECT_EQ(num(call("surface_getpixel_ext", { n(outer), n(6), n(2) })), double(BLUE));
    EXPECT_EQ(screen(0, 0), OPAQUE_BLACK);
}

TEST_F(SurfaceTest, ErrorsLeaveEverythingAsItWas)
{
    const int32_t id = filled(4, 4, RED);
    const struct {
        const char* want;
        std::function<void()> act;
    } cases[] = {
        { "Can't create a surface with either a width or height with a value less than or equal to zero",
            [] { call("surface_create", { n(0), n(10) }); } },
        { "Trying to use non-existing surface.", [] { call("draw_surface", { n(99), n(0), n(0) }); } },
        { "Trying to use non-existing surface.",
            [] { call("draw_surface_ext", { n(99), n(0), n(0), n(1), n(1), n(0), n(-1), n(1) }); } },
        { "Trying to use non-existing surface.", [] { call("surface_save", { n(99), Value::string("x.png") }); } },
        { "Trying to use non-existing surface.", [] { call("surface_getpixel", { n(99), n(0), n(0) }); } },
        { "Trying to set a surface target that does not exist.", [] { call("surface_set_target", { n(99) }); } },
        { "Unbalanced surface stack. you are trying to pop a surface that has not been set.",
            [] { call("surface_reset_target", {}); } },
        { "Trying to draw non-existing sprite.",
            [] { call("draw_sprite_ext", { n(999), n(0), n(0), n(0), n(1), n(1), n(0), n(-1), n(1) }); } },
        { "Surface in use via surface_set_target(). It can not be freed until it has been removed from the surface "
          "stack.",
            [id] {
                call("surface_set_target", { n(id) });
                call("surface_free", { n(id) });
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(value_test::raised_message(c.act), c.want);
    }
    EXPECT_EQ(num(call("surface_exists", { n(id) })), 1.0);
    call("surface_reset_target", {});
    call("surface_free", { n(-1) }); // nothing
    // The eighteenth nested target is refused; the seventeen set come off.
    const std::string full = value_test::raised_message([id] {
        for (int i = 0; i < 18; ++i)
            call("surface_set_target", { n(id) });
    });
    EXPECT_EQ(full, "Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(num(call("surface_reset_target", {})), 1.0);
    EXPECT_EQ(GetDrawingSpace().viewportWidth, SIZE);
}

TEST_F(SurfaceTest, SavedAsAPngWithItsAlphaInANewFolder)
{
    TempDir dir;
    SandboxPlaces places;
    places.workingFolder = places.saveArea = dir.path();
    places.sandboxOff = false;
    SetSandboxPlaces(places);
    const int32_t id = filled(6, 3, 0x8000FF00u);
    const std::string path = dir / "made/here/pic.png";
    call("surface_save", { n(id), Value::string("made/here/pic.png") });
    auto image = host::gfx::read_png_file(path);
    ASSERT_FALSE(image.is_error());
    EXPECT_EQ(image.value().width, 6);
    EXPECT_EQ(image.value().height, 3);
    EXPECT_EQ(image.value().rgba[0], 0);
    EXPECT_EQ(image.value().rgba[1], 255);
    EXPECT_EQ(image.value().rgba[3], 0x80);
}

TEST_F(SurfaceTest, SpritesDrawnStretchedIntoASurface)
{
    const uint8_t red[2 * 2 * 4] = { 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255 };
    auto sprite = std::make_unique<CSprite>();
    sprite->SetFrameTextures({ CreateTextureFromPixels(2, 2, red, int32_t(sizeof red)) }, 2, 2, 0, 0);
    const int32_t index = AddSprite(std::move(sprite));
    EXPECT_EQ(num(call("sprite_exists", { n(index) })), 1.0);
    EXPECT_EQ(num(call("sprite_get_width", { n(index) })), 2.0);
    EXPECT_EQ(num(call("sprite_get_height", { n(index) })), 2.0);
    EXPECT_EQ(num(call("sprite_get_width", { n(-1) })), -1.0);
    EXPECT_EQ(num(call("sprite_exists", { n(index + 1) })), 0.0);

    const int32_t id = int32_t(num(call("surface_create", { n(16), n(16) })));
    call("surface_set_target", { n(id) });
    call("draw_sprite_ext", { n(index), n(0), n(0), n(0), n(8), n(4), n(0), n(-1), n(1) });
    call("surface_reset_target", {});
    EXPECT_EQ(num(call("surface_getpixel_ext", { n(id), n(15), n(7) })), double(RED));
    EXPECT_EQ(num(call("surface_getpixel_ext", { n(id), n(0), n(8) })), 0.0);
    ClearSpriteTable();
}
