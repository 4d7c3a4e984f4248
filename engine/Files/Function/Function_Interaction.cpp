#include "engine/Files/Function/Function_Interaction.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Graphics/Graphics_TextLayout.h"
#include "engine/Services/Services_Input.h"
#include "host/desktop/desktop.h"

#include <vector>

namespace {

// Without a display the dialog is answered as if closed, and the log says so.
void note_unavailable(const char* builtin) {
    g_DebugConsole->Output("%s: no dialog could be shown; answered as closed\n", builtin);
}

}  // namespace

std::string DialogCaption() {
    const std::string& name = GetGameDataHeader().displayName;
    return name.empty() ? std::string("Made with Vantorel") : name;
}

std::string DialogText(const RValue& value) {
    const std::string rendered = ValueToStdString(value);
    std::vector<char> text(rendered.begin(), rendered.end());
    text.push_back('\0');
    ConvertHashNewlines(text.data(), !GetGameDataHeader().dataVersion2);
    return text.data();
}

void F_show_message(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    const std::string text = argc >= 1 ? DialogText(args[0]) : std::string();
    if (host::desktop().show_message(DialogCaption(), text) == host::DialogAnswer::Unavailable)
        note_unavailable("show_message");
    // The keys and clicks that closed the dialog must not reach the game.
    ClearInputState();
}

void F_show_question(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const std::string text = argc >= 1 ? DialogText(args[0]) : std::string();
    const host::DialogAnswer answer = host::desktop().ask_question(DialogCaption(), text);
    if (answer == host::DialogAnswer::Unavailable) note_unavailable("show_question");
    const bool yes = answer == host::DialogAnswer::Yes;
    g_DebugConsole->Output(yes ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
    ClearInputState();
    result = MakeReal(yes ? 1.0 : 0.0);
}

void RegisterInteractionBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag)) {
    static const BuiltinRow ROWS[] = {
        {"show_message", F_show_message, 1},
        {"show_question", F_show_question, 1},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea INTERACTION_AREA(RegisterInteractionBuiltins);
