#include "engine/Files/Function/Function_Debug.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Diredi/Diredi_CommandLine.h"

#include <string>

namespace {

constexpr size_t WHOLE_LINE_MAX = 1024;
constexpr size_t PIECE_SIZE = 1023;

}  // namespace

void WriteDebugMessage(std::string_view text) {
    if (text.size() <= WHOLE_LINE_MAX) {
        g_MainConsole->Output("%.*s\n", static_cast<int>(text.size()), text.data());
        return;
    }
    const size_t pieces = (text.size() - 1) / PIECE_SIZE;
    for (size_t i = 0; i < pieces; ++i)
        g_MainConsole->Output("%.*s", static_cast<int>(PIECE_SIZE), text.data() + i * PIECE_SIZE);
    const std::string_view rest = text.substr(pieces * PIECE_SIZE);
    g_MainConsole->Output("%.*s\n", static_cast<int>(rest.size()), rest.data());
}

void ShowDebugMessageDirect(const RValue& value) {
    if (KindOf(value) == VALUE_STRING) {
        WriteDebugMessage(StringValueText(value));
        return;
    }
    WriteDebugMessage(ValueToStdString(value));
}

void F_show_debug_message(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) {
        WriteDebugMessage("");
        return;
    }
    ShowDebugMessageDirect(args[0]);
}

// The overlay bit of the debug flags the frame drawing reads.
void F_show_debug_overlay(RValue&, CInstance*, CInstance*, int, RValue* args) {
    uint32_t& flags = GetCommandLineSettings().debugFlags;
    flags = ArgBool(args, 0) ? (flags | DEBUG_FLAG_OVERLAY) : (flags & ~DEBUG_FLAG_OVERLAY);
}

void RegisterDebugBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag)) {
    static const BuiltinRow ROWS[] = {
        {"show_debug_message", F_show_debug_message, 1},
        {"show_debug_overlay", F_show_debug_overlay, 1},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea DEBUG_AREA(RegisterDebugBuiltins);
