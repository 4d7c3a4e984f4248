#include "engine/Files/Graphics/Graphics_Gui.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Graphics/Graphics_RoomPass.h"
#include "engine/Services/Services_RunSteps.h"

// [SECTION] Settings
// [SECTION] Built-ins
// [SECTION] Registration

// [SECTION] Settings

namespace {

GuiSettings g_gui;

// A change inside the GUI pass applies to the rest of that pass.
void apply_if_in_gui_pass()
{
    if (GetRoomPassState().inGUIPass) ApplyGUIProjection();
}

} // namespace

GuiSettings& GetGuiSettings() { return g_gui; }

void ResetGuiSettings() { g_gui = GuiSettings {}; }

static const RunStepAction RESET_GUI(RunStep::ResetDisplayState, ResetGuiSettings);

GuiPoint WindowToGui(float windowX, float windowY)
{
    return { windowX * g_gui.m00 + windowY * g_gui.m10 + g_gui.m30, windowX * g_gui.m01 + windowY * g_gui.m11 + g_gui.m31 };
}

// [SECTION] Built-ins

void F_display_set_gui_size(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    g_gui.width = ArgInt32(args, 0);
    g_gui.height = ArgInt32(args, 1);
    g_gui.maximise = false;
    g_gui.xOffset = g_gui.yOffset = GUI_OFFSET_UNSET;
    g_gui.xScale = g_gui.yScale = 1.0f;
    apply_if_in_gui_pass();
    result = MakeReal(0.0);
}

// (-1, -1) keeps the scales at 1; any other call sets what it gives.
void F_display_set_gui_maximise(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    g_gui.maximise = true;
    g_gui.xOffset = g_gui.yOffset = GUI_OFFSET_UNSET;
    g_gui.xScale = g_gui.yScale = 1.0f;
    g_gui.width = g_gui.height = -1;
    const bool defaults = argc == 2 && ArgFloat(args, 0) == -1.0f && ArgFloat(args, 1) == -1.0f;
    if (!defaults) {
        if (argc > 0) g_gui.xScale = ArgFloat(args, 0);
        if (argc > 1) g_gui.yScale = ArgFloat(args, 1);
        if (argc > 2) g_gui.xOffset = ArgFloat(args, 2);
        if (argc > 3) g_gui.yOffset = ArgFloat(args, 3);
    }
    apply_if_in_gui_pass();
}

void F_display_get_gui_width(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = MakeReal(g_gui.width >= 0 ? g_gui.width : ApplicationSurfaceCurrentWidth());
}

void F_display_get_gui_height(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = MakeReal(g_gui.height >= 0 ? g_gui.height : ApplicationSurfaceCurrentHeight());
}

void F_application_surface_enable(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    ApplicationSurfaceEnable(ArgReal(args, 0) > 0.5);
}

void F_application_surface_is_enabled(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = MakeReal(GetApplicationSurface().enabled ? 1.0 : 0.0);
}

void F_application_surface_draw_enable(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    GetApplicationSurface().drawEnabled = ArgReal(args, 0) > 0.5;
}

void F_application_get_position(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    const GameImageRect rect = GetApplicationSurfaceRect();
    RefDynamicArrayOfRValue* array = SetArrayValue(&result, 4);
    const float corners[4] = { rect.left, rect.top, rect.right, rect.bottom };
    for (int32_t i = 0; i < 4; ++i)
        *ArrayElementAddr(array, i) = MakeReal(corners[i]);
}

// [SECTION] Registration

void RegisterGuiBuiltins(BuiltinRegistrar reg)
{
    static const BuiltinRow ROWS[] = {
        { "display_set_gui_size", F_display_set_gui_size, 2 },
        { "display_get_gui_width", F_display_get_gui_width, 0 },
        { "display_get_gui_height", F_display_get_gui_height, 0 },
        { "display_set_gui_maximise", F_display_set_gui_maximise, 2 },
        { "display_set_gui_maximize", F_display_set_gui_maximise, 2 },
        { "application_surface_draw_enable", F_application_surface_draw_enable, 1 },
        { "application_get_position", F_application_get_position, 0 },
        { "application_surface_enable", F_application_surface_enable, 1 },
        { "application_surface_is_enabled", F_application_surface_is_enabled, 0 },
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea GUI_AREA(RegisterGuiBuiltins);
