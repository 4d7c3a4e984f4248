// The library's functions as the application calls them. A pointer (a
// window handle, a buffer address) reaches a library only through an
// argument declared as text.
#include "tools/mkdatawin/extension_package.h"

namespace mkdatawin {

namespace {

constexpr int32_t T = 1;  // text or pointer
constexpr int32_t R = 2;  // real

struct Declaration {
    const char* name;
    int32_t result;
    std::vector<int32_t> arguments;
};

const Declaration DECLARATIONS[] = {
    {"RegisterCallbacks", R, {}},
    {"dll_ProcessExecute", R, {T}},
    {"dll_ProcessExecuteAsync", R, {T, T}},
    {"dll_ExecutedProcessReadOutput", T, {R}},
    {"dll_TerminateExecutedProcess", R, {R}},
    {"dll_ExecutedProcessCount", R, {}},
    {"dllraw_ExecuteShell", R, {T, T, T, T}},
    {"set_HWND", R, {T}},
    {"ShowIcon", R, {}},
    {"DeleteIcon", R, {}},
    {"ShowBubbleInfo", R, {T, T}},
    {"window_hide", R, {R}},
    {"window_top", R, {T}},
    {"Mouse_Moveto", R, {R, R}},
    {"Mouse_Press", R, {R}},
    {"Mouse_Release", R, {R}},
    {"file_dropper_init_raw", R, {T, R}},
    {"file_dropper_set_allow_raw", R, {T, R}},
    {"file_dropper_set_effect_raw", R, {T, R}},
    {"file_dropper_set_default_allow_raw", R, {T, R}},
    {"file_dropper_set_default_effect_raw", R, {T, R}},
    {"gamepad_force_focus_raw", R, {T, R}},
    {"dll_ExtensionFinal", R, {}},
};

}  // namespace

ExtensionPackageDesc native_support_package() {
    ExtensionFileDesc file;
    file.fileName = NATIVE_LIBRARY_FILE;
    file.finalFunction = "dll_ExtensionFinal";
    int32_t id = 0;
    for (const Declaration& d : DECLARATIONS)
        file.functions.push_back({d.name, d.name, id++, d.result, d.arguments});
    ExtensionPackageDesc package;
    package.folder = "dllextension";
    package.name = "dllextension";
    package.files.push_back(std::move(file));
    return package;
}

}  // namespace mkdatawin
