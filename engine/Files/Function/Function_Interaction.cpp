#include "engine/Files/Function/Function_Interaction.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_StringOps.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Graphics/Graphics_TextLayout.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Platform/Platform_Dialogs.h"
#include "engine/Services/Services_Input.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

std::string arg_text(int argc, RValue* args, int i) {
    if (i >= argc) return {};
    const char* text = ArgString(args, i);
    return text != nullptr ? std::string(text) : std::string();
}

std::string dialog_text(int argc, RValue* args, int i) { return i < argc ? DialogText(args[i]) : std::string(); }

void set_string(RValue& result, const std::string& text) { SetStringValueN(&result, text.data(), text.size()); }

// A chosen file may be read (open) or written (save) from then on, exactly
// that path.
void file_builtin(RValue& result, int argc, RValue* args, bool save, bool ext) {
    const std::string filter = arg_text(argc, args, 0);
    const std::string name = arg_text(argc, args, 1);
    const std::string folder = ext ? arg_text(argc, args, 2) : std::string();
    const std::string caption = ext ? arg_text(argc, args, 3) : std::string();
    const std::optional<std::string> path = save ? ShowSaveFileDialog(filter, name, folder, caption)
                                                 : ShowOpenFileDialog(filter, name, folder, caption);
    if (path) AddFilePathRule(save ? FilePathRuleList::Write : FilePathRuleList::Read, *path, false);
    set_string(result, path.value_or(std::string()));
    ClearInputState();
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
    MessageDialog(DialogCaption(), dialog_text(argc, args, 0));
    // The keys and clicks that closed the dialog must not reach the game.
    ClearInputState();
}

void F_show_question(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const bool yes = QuestionDialog(DialogCaption(), dialog_text(argc, args, 0));
    ClearInputState();
    result = MakeReal(yes ? 1.0 : 0.0);
}

void F_get_integer(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    std::string answer;
    const bool ok = InputQueryDialog(DialogCaption(), arg_text(argc, args, 0), dialog_text(argc, args, 1), answer);
    ClearInputState();
    result = ok ? MakeReal(std::atof(answer.c_str())) : MakeUndefined();
}

void F_get_string(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    std::string answer;
    InputQueryDialog(DialogCaption(), arg_text(argc, args, 0), dialog_text(argc, args, 1), answer);
    ClearInputState();
    set_string(result, answer);
}

void F_show_message_async(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = MakeReal(MessageAsync(DialogCaption(), dialog_text(argc, args, 0)));
    ClearInputState();
}

void F_show_question_async(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = MakeReal(QuestionAsync(DialogCaption(), dialog_text(argc, args, 0)));
    ClearInputState();
}

// The integer form is the same input dialog: its map has the text and its value.
void F_get_string_async(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = MakeReal(InputQueryAsync(DialogCaption(), arg_text(argc, args, 0), dialog_text(argc, args, 1)));
}

void F_get_login_async(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = MakeReal(LoginAsync(arg_text(argc, args, 0), arg_text(argc, args, 1)));
}

void F_show_error(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    const std::string text = arg_text(argc, args, 0);
    if (argc >= 2) (void)ArgBool(args, 1);
    ReportRuntimeErrorText(text.c_str());
}

void F_show_info(RValue&, CInstance*, CInstance*, int, RValue*) { g_DebugConsole->Output("show_info(str) not supported\n"); }

void F_load_info(RValue& result, CInstance*, CInstance*, int, RValue*) {
    g_DebugConsole->Output("load_info(str) not supported\n");
    result = MakeReal(0.0);
}

void F_get_open_filename(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    file_builtin(result, argc, args, false, false);
}
void F_get_open_filename_ext(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    file_builtin(result, argc, args, false, true);
}
void F_get_save_filename(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    file_builtin(result, argc, args, true, false);
}
void F_get_save_filename_ext(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    file_builtin(result, argc, args, true, true);
}

// A browser's keyboard capture: there is no page around the program.
void F_browser_input_capture(RValue&, CInstance*, CInstance*, int, RValue*) {}

void RegisterInteractionBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag)) {
    static const BuiltinRow ROWS[] = {
        {"show_message", F_show_message, 1},
        {"show_question", F_show_question, 1},
        {"get_integer", F_get_integer, 2},
        {"get_string", F_get_string, 2},
        {"show_message_async", F_show_message_async, 1},
        {"show_question_async", F_show_question_async, 1},
        {"get_integer_async", F_get_string_async, 2},
        {"get_string_async", F_get_string_async, 2},
        {"get_login_async", F_get_login_async, 2},
        {"show_error", F_show_error, 2},
        {"show_info", F_show_info, 0},
        {"load_info", F_load_info, 1},
        {"get_open_filename", F_get_open_filename, 2},
        {"get_open_filename_ext", F_get_open_filename_ext, 4},
        {"get_save_filename", F_get_save_filename, 2},
        {"get_save_filename_ext", F_get_save_filename_ext, 4},
        {"browser_input_capture", F_browser_input_capture, 1},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea INTERACTION_AREA(RegisterInteractionBuiltins);
