// Graphics facade entries reach the registered graphics group through the
// gate, as compiled application code calls them.
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/GateTestSupport.h"
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/vsl/vsl_graphics.h"

#include <gtest/gtest.h>

namespace {

class GraphicsFacadeTest : public BuiltinTableTest {};

TEST_F(GraphicsFacadeTest, EntriesReachTheGraphicsGroup)
{
    RegisterCameraBuiltinRows();
    RegisterBuiltinFunctionGroups(BuiltinRegistrationOptions {});
    (void)vsl::ResolveBuiltinLinks(); // other tests' own links stay unresolved
    ASSERT_GE(vsl::link_draw_set_colour.id, 0);
    ResetDrawColourState(false);
    EXPECT_EQ(vsl::make_colour_rgb(1, 2, 3).as_real(), double(0x030201));
    EXPECT_EQ(vsl::merge_colour(0, 0xFFFFFF, 0.5).as_real(), double(0x808080));
    vsl::draw_set_colour(0x123456);
    vsl::draw_set_alpha(0.5);
    EXPECT_EQ(vsl::draw_get_colour().as_real(), double(0x123456));
    EXPECT_EQ(GetDrawColour(), 0x7F123456u);
    ResetDrawColourState(false);
}

}  // namespace
