// Global variables of the classic game state (score, lives, health and their
// captions), of the current room, of transitions and of the error state.
#include "engine/Files/Variable/Variable_Accessors.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Graphics/Graphics_Font.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Room/Room_Room.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "engine/Services/Services_Run.h"
#include "engine/Services/Services_Shell.h"

#include <cmath>

namespace {

constexpr int32_t OTHER_NO_MORE_LIVES = 6;
constexpr int32_t OTHER_NO_MORE_HEALTH = 9;

struct GameState {
    int32_t score = 0;
    int32_t lives = -1;
    double health = 100.0;
    bool showScore = true;
    bool showLives = false;
    bool showHealth = false;
    int32_t cursorSprite = -1;
    RValue captionScore = MakeUndefined();
    RValue captionLives = MakeUndefined();
    RValue captionHealth = MakeUndefined();
};

GameState& state() {
    static GameState s = [] {
        GameState start;
        SetStringValue(&start.captionHealth, "Health: ");
        return start;
    }();
    return s;
}

bool put_real(RValue* result, double value) {
    FreeValue(result);
    *result = MakeReal(value);
    return true;
}

bool put_text(RValue* result, const char* text) {
    FreeValue(result);
    SetStringValue(result, text);
    return true;
}

double number_of(const RValue& v) { return KindOf(v) == VALUE_REAL ? v.real : ValueToReal(v); }
// Out of range (or NaN) gives the smallest integer rather than undefined behaviour.
int32_t rounded_of(const RValue& v) { return TruncateToInt32(std::nearbyint(number_of(v))); }
bool at_least_one(const RValue& v) { return std::nearbyint(number_of(v)) > 0.5; }

// A held text reads as its string; one that holds none reads as "".
bool read_held(const RValue& held, RValue* result) {
    if (KindOf(held) != VALUE_STRING) return put_text(result, "");
    FreeValue(result);
    CopyValue(result, &held);
    return true;
}

// Another reference on the written string's text; other kinds are ignored.
bool write_held(RValue& held, const RValue* value) {
    if (KindOf(*value) == VALUE_STRING) CopyValue(&held, value);
    return true;
}

// The no-more-lives and no-more-health events go to every instance, and
// only while no room change is pending.
void perform_for_all(int32_t subtype) {
    if (NewRoom == -1) PerformEventAll(EVENT_OTHER, subtype);
}

}  // namespace

void ResetGameStateVariables() {
    GameState& s = state();
    FreeValue(&s.captionScore);
    FreeValue(&s.captionLives);
    FreeValue(&s.captionHealth);
    s = GameState{};
    SetStringValue(&s.captionHealth, "Health: ");
}

// [SECTION] Score, lives and health

bool get_score(CInstance*, int32_t, RValue* result) { return put_real(result, state().score); }
bool set_score(CInstance*, int32_t, RValue* value) {
    state().score = rounded_of(*value);
    return true;
}

bool get_lives(CInstance*, int32_t, RValue* result) { return put_real(result, state().lives); }
bool set_lives(CInstance*, int32_t, RValue* value) {
    const int32_t old = state().lives;
    state().lives = rounded_of(*value);
    if (old > 0 && state().lives < 1) perform_for_all(OTHER_NO_MORE_LIVES);
    return true;
}

bool get_health(CInstance*, int32_t, RValue* result) { return put_real(result, state().health); }
bool set_health(CInstance*, int32_t, RValue* value) {
    const double old = state().health;
    state().health = number_of(*value);
    if (old > 0 && state().health <= 0) perform_for_all(OTHER_NO_MORE_HEALTH);
    return true;
}

#define SHOW_FLAG(name, field)                                                                          \
    bool get_##name(CInstance*, int32_t, RValue* result) { return put_real(result, state().field ? 1 : 0); } \
    bool set_##name(CInstance*, int32_t, RValue* value) {                                              \
        state().field = at_least_one(*value);                                                          \
        return true;                                                                                   \
    }
SHOW_FLAG(show_score, showScore)
SHOW_FLAG(show_lives, showLives)
SHOW_FLAG(show_health, showHealth)
#undef SHOW_FLAG

#define CAPTION(name, field)                                                                            \
    bool get_##name(CInstance*, int32_t, RValue* result) { return read_held(state().field, result); }     \
    bool set_##name(CInstance*, int32_t, RValue* value) { return write_held(state().field, value); }
CAPTION(caption_score, captionScore)
CAPTION(caption_lives, captionLives)
CAPTION(caption_health, captionHealth)
#undef CAPTION

// [SECTION] Room

bool get_room_width(CInstance*, int32_t, RValue* result) {
    const CRoom* room = CurrentRoom();
    return put_real(result, room != nullptr ? room->width : -1);
}
bool set_room_width(CInstance*, int32_t, RValue* value) {
    if (CRoom* room = CurrentRoom()) room->width = rounded_of(*value);
    return true;
}
bool get_room_height(CInstance*, int32_t, RValue* result) {
    const CRoom* room = CurrentRoom();
    return put_real(result, room != nullptr ? room->height : -1);
}
bool set_room_height(CInstance*, int32_t, RValue* value) {
    if (CRoom* room = CurrentRoom()) room->height = rounded_of(*value);
    return true;
}
bool get_room_caption(CInstance*, int32_t, RValue* result) {
    const CRoom* room = CurrentRoom();
    return put_text(result, room != nullptr ? room->caption.c_str() : "");
}
bool set_room_caption(CInstance*, int32_t, RValue* value) {
    CRoom* room = CurrentRoom();
    if (room != nullptr && KindOf(*value) == VALUE_STRING) room->caption = StringValueText(*value);
    return true;
}
bool get_room_persistent(CInstance*, int32_t, RValue* result) {
    const CRoom* room = CurrentRoom();
    return put_real(result, room == nullptr ? -1 : (room->persistent ? 1 : 0));
}
bool set_room_persistent(CInstance*, int32_t, RValue* value) {
    if (CRoom* room = CurrentRoom()) room->persistent = at_least_one(*value);
    return true;
}

// Newer game data keeps the speed on the game clock, older in the room.
bool get_room_speed(CInstance*, int32_t, RValue* result) {
    if (GetGameDataHeader().dataVersion2) return put_real(result, GetGameSpeedFPS());
    const CRoom* room = CurrentRoom();
    return put_real(result, room != nullptr ? room->speed : -1);
}
bool set_room_speed(CInstance*, int32_t, RValue* value) {
    const double speed = number_of(*value);
    if (std::nearbyint(speed) <= 0) {
        ReportRuntimeErrorText("Trying to set the room speed to a value <= 0.");
        return false;
    }
    if (GetGameDataHeader().dataVersion2) {
        SetGameSpeed(speed);
    } else if (CRoom* room = CurrentRoom()) {
        room->speed = static_cast<int32_t>(std::trunc(speed));
    }
    return true;
}

// [SECTION] Cursor

bool get_cursor_sprite(CInstance*, int32_t, RValue* result) { return put_real(result, state().cursorSprite); }
bool set_cursor_sprite(CInstance*, int32_t, RValue* value) {
    state().cursorSprite = rounded_of(*value);
    return true;
}

// [SECTION] Transitions and errors

// Transitions are not drawn, so the kind always reads 0 again.
bool set_transition_kind(CInstance*, int32_t, RValue*) {
    g_DebugConsole->Output(
        "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
    return true;
}
bool set_transition_steps(CInstance*, int32_t, RValue*) { return true; }

bool get_error_occurred(CInstance*, int32_t, RValue* result) { return put_real(result, ErrorOccurredFlag() ? 1 : 0); }
bool set_error_occurred(CInstance*, int32_t, RValue* value) {
    SetErrorOccurredFlag(number_of(*value) >= 0.5);
    return true;
}
bool get_error_last(CInstance*, int32_t, RValue* result) { return put_text(result, LastErrorText()); }
bool set_error_last(CInstance*, int32_t, RValue* value) {
    SetLastErrorValue(*value);
    return true;
}

bool get_font_texture_page_size(CInstance*, int32_t, RValue* result) {
    return put_real(result, GetFontTexturePageSize());
}
bool set_font_texture_page_size(CInstance*, int32_t, RValue* value) {
    SetFontTexturePageSize(ArgInt32(value, 0));
    return true;
}

// [SECTION] Game information

bool get_debug_mode(CInstance*, int32_t, RValue* result) { return put_real(result, GetGameDataHeader().debugMode ? 1 : 0); }
bool get_game_id(CInstance*, int32_t, RValue* result) { return put_real(result, GetGameDataHeader().gameId); }
bool get_game_project_name(CInstance*, int32_t, RValue* result) {
    return put_text(result, GetGameDataHeader().projectName.c_str());
}

bool get_game_display_name(CInstance*, int32_t, RValue* result) {
    const std::string& name = GetGameDataHeader().displayName;
    return put_text(result, name.empty() ? "Made with Vantorel" : name.c_str());
}
