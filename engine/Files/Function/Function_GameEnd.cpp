#include "engine/Files/Function/Function_GameEnd.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Files/Object/Object_Commands.h"

namespace {

// Set while the game-end code runs: a game_end from there does nothing.
bool g_gameEndRunning = false;

void request_game_end() {
    g_gameEndRunning = true;
    // Clears the guard on every way out, a script error in the game-end code included.
    struct Guard {
        ~Guard() { g_gameEndRunning = false; }
    } guard;
    EndGame();
}

void end_game() {
    if (g_gameEndRunning) return;
    g_MainConsole->Output("###game_end###%d\n", ProcessExitCode);
    request_game_end();
}

}  // namespace

void F_game_end(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc >= 1) ProcessExitCode = ArgInt32(args, 0);
    end_game();
}

void GameEndDirect(int32_t argc, const RValue* args) {
    if (argc >= 1) ProcessExitCode = ValueToInt32(args[0]);
    end_game();
}

void RegisterGameEndBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag)) {
    // Any number of arguments; only the first is read.
    static const BuiltinRow ROWS[] = {
        {"game_end", F_game_end, -1},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea GAME_END_AREA(RegisterGameEndBuiltins);
