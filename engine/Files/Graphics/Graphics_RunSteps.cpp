// The graphics area's part in the shell's steps: the room's drawing, the
// drawing state a game starts and ends with, and the sprites, fonts and text
// state at shutdown.
#include "engine/Files/Diredi/Diredi_LoadGame.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Graphics/Graphics_DataFile.h"
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_RoomPass.h"
#include "engine/Files/Graphics/Graphics_Sprite.h"
#include "engine/Files/Graphics/Graphics_Text.h"
#include "engine/Services/Services_Run.h"

namespace {

// The game's own draw colour: the one its options name, else the start colour.
uint32_t option_draw_colour() {
    const GameOptions& options = GetGameOptions();
    if (options.hasDrawColour) return options.drawColour;
    return GetGameDataHeader().dataVersion2 ? 0xFFFFFFFFu : DRAW_COLOUR_START;
}

void apply_option_draw_colour() { SetDrawColour(option_draw_colour()); }

// What a restarted game starts drawing with.
void reset_drawing_state() {
    ResetTextState();
    SetDrawAlpha(1.0);
    SetDrawColour(option_draw_colour());
}

void reset_text_drawing() { ResetTextState(true); }

const RunStepAction ROOM_RENDER_PASS(RunStep::RoomRenderPass, DrawRoom);
const RunStepAction FIT_SURFACE(RunStep::FitApplicationSurfaceToRoom, FitApplicationSurfaceToRoom);
const RunStepAction APPLY_DRAW_COLOUR(RunStep::ApplyOptionDrawColour, apply_option_draw_colour);
const RunStepAction RESET_DRAWING(RunStep::ResetDrawingState, reset_drawing_state);
const RunStepAction FREE_SPRITES(RunStep::FreeSprites, ClearSpriteTable);
// The data file's fonts, sprites and page entries, before its image.
const RunStepAction FREE_FONTS(RunStep::FreeFonts, FreeDataFileGraphics);
const RunStepAction RESET_TEXT(RunStep::ResetTextDrawing, reset_text_drawing);

}  // namespace
