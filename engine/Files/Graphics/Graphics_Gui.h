#pragma once
// The GUI layer's size and placement over the window, the window-to-GUI
// mapping the render pass leaves behind, and the application surface
// switches scripts set (handlers named F_<built-in name>).

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>

// 2^31: an offset the script has not set.
constexpr float GUI_OFFSET_UNSET = 2147483648.0f;

struct GuiSettings {
    int32_t width = -1; // -1: the render target's width
    int32_t height = -1;
    bool maximise = false;
    float xOffset = GUI_OFFSET_UNSET;
    float yOffset = GUI_OFFSET_UNSET;
    float xScale = 1.0f;
    float yScale = 1.0f;
    // Window pixels to GUI units: x' = x*m00 + y*m10 + m30, y' = x*m01 + y*m11 + m31.
    float m00 = 1.0f, m01 = 0.0f, m10 = 0.0f, m11 = 1.0f, m30 = 0.0f, m31 = 0.0f;
};
GuiSettings& GetGuiSettings();
// As a freshly loaded game has them.
void ResetGuiSettings();

struct GuiPoint {
    float x;
    float y;
};
GuiPoint WindowToGui(float windowX, float windowY);

void RegisterGuiBuiltins(BuiltinRegistrar reg);

#define GUI_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

GUI_BUILTIN(display_set_gui_size);
GUI_BUILTIN(display_set_gui_maximise);
GUI_BUILTIN(display_get_gui_width);
GUI_BUILTIN(display_get_gui_height);
GUI_BUILTIN(application_surface_enable);
GUI_BUILTIN(application_surface_is_enabled);
GUI_BUILTIN(application_surface_draw_enable);
GUI_BUILTIN(application_get_position);

#undef GUI_BUILTIN
