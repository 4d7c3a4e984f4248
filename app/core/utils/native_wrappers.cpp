// Wrappers of the native support library's file drag-and-drop and gamepad
// focus. Each packs its arguments into a small block of bytes in a buffer it
// keeps, and passes the block's address and length to the library function.
// The library's functions are reached by name; while no library declares
// them (no extension loaded) a call does nothing and answers undefined.
#include "app/core/global_functions.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(__file_dropper_buffer);
VSL_VAR(__gamepad_force_focus_buffer);
VSL_VAR(file_dropper_init);
VSL_VAR(file_dropper_prepare_buffer);
VSL_VAR(file_dropper_set_allow);
VSL_VAR(file_dropper_set_default_allow);
VSL_VAR(file_dropper_set_default_effect);
VSL_VAR(file_dropper_set_effect);
VSL_VAR(gamepad_force_focus);
VSL_VAR(gamepad_force_focus_prepare_buffer);

#define BIND(name) \
    app::GlobalFunction { vsl::vars::name, "vsl_Script_" #name }

namespace {


// The family's buffer, at least `size` bytes, positioned at its start.
Value prepare_buffer(const vsl::VariableLink& global, double size) {
    Value buffer = vsl::global(global);
    if (buffer.is_undefined()) {
        buffer = vsl::buffer_create(size, buffer_grow, 1);
        vsl::set_global(global, buffer);
    } else if (vsl::buffer_get_size(buffer).to_real() < size) {
        vsl::buffer_resize(buffer, size);
    }
    vsl::buffer_seek(buffer, 0, 0);
    return buffer;
}

// Calls the library function with the block; undefined when no loaded
// library provides the function.
Value call_library(const char* function, const Value& buffer, double length) {
    int32_t id = FUNCTION_ID_NONE;
    if (!FindFunctionIdByName(function, &id)) return Value{};
    RValue block[2] = {MakeUndefined(), MakeReal(length)};
    const Value address = vsl::buffer_get_address(buffer);
    block[0] = address.raw();
    RValue* pointers[2] = {&block[0], &block[1]};
    Value answer;
    vsl::Dispatch(id, 2, pointers, answer.out());
    return answer;
}

void write_window_handle(const Value& buffer) {
    vsl::buffer_write(buffer, BUFFER_U64, vsl::int64(vsl::window_handle()));
}

Value file_dropper_flag(int argc, RValue** args, const char* function) {
    const Value buffer = prepare_buffer(vsl::vars::__file_dropper_buffer, 1);
    vsl::buffer_write(buffer, BUFFER_BOOL, ValueToBool(app::arg(argc, args, 0)));
    return call_library(function, buffer, 1);
}

Value file_dropper_effect(int argc, RValue** args, const char* function) {
    const Value buffer = prepare_buffer(vsl::vars::__file_dropper_buffer, 4);
    vsl::buffer_write(buffer, BUFFER_S32, app::arg_value(argc, args, 0));
    return call_library(function, buffer, 4);
}

}  // namespace

// Both buffer globals start undefined when the script files' bodies run.
// and the wrappers are bound under their names.
VSL_GLOBAL_SCRIPT(file_dropper) {
    vsl::set_global(vsl::vars::__file_dropper_buffer, Value{});
    app::bind_global_functions({
        BIND(file_dropper_prepare_buffer),
        BIND(file_dropper_init),
        BIND(file_dropper_set_allow),
        BIND(file_dropper_set_effect),
        BIND(file_dropper_set_default_allow),
        BIND(file_dropper_set_default_effect),
    });
    return result;
}
VSL_GLOBAL_SCRIPT(gamepad_force_focus) {
    vsl::set_global(vsl::vars::__gamepad_force_focus_buffer, Value{});
    app::bind_global_functions({BIND(gamepad_force_focus_prepare_buffer), BIND(gamepad_force_focus)});
    return result;
}

VSL_SCRIPT(file_dropper_prepare_buffer) {
    return app::give(result, prepare_buffer(vsl::vars::__file_dropper_buffer, ValueToReal(app::arg(argc, args, 0))));
}

VSL_SCRIPT(gamepad_force_focus_prepare_buffer) {
    return app::give(result,
                     prepare_buffer(vsl::vars::__gamepad_force_focus_buffer, ValueToReal(app::arg(argc, args, 0))));
}

// Registers the main window for dropped files; each drop then arrives as a
// System event with "event_type" "file_drop" and "filename".
VSL_SCRIPT(file_dropper_init) {
    const Value buffer = prepare_buffer(vsl::vars::__file_dropper_buffer, 8);
    write_window_handle(buffer);
    return app::give(result, call_library("file_dropper_init_raw", buffer, 8));
}

VSL_SCRIPT(file_dropper_set_allow) {
    return app::give(result, file_dropper_flag(argc, args, "file_dropper_set_allow_raw"));
}
VSL_SCRIPT(file_dropper_set_default_allow) {
    return app::give(result, file_dropper_flag(argc, args, "file_dropper_set_default_allow_raw"));
}
VSL_SCRIPT(file_dropper_set_effect) {
    return app::give(result, file_dropper_effect(argc, args, "file_dropper_set_effect_raw"));
}
VSL_SCRIPT(file_dropper_set_default_effect) {
    return app::give(result, file_dropper_effect(argc, args, "file_dropper_set_default_effect_raw"));
}

// Window handle, then 1 and the flag when one is given, else 0; the block is
// always 10 bytes, the library reads the flag only after a 1.
VSL_SCRIPT(gamepad_force_focus) {
    const Value buffer = prepare_buffer(vsl::vars::__gamepad_force_focus_buffer, 10);
    write_window_handle(buffer);
    if (argc >= 1) {
        vsl::buffer_write(buffer, BUFFER_BOOL, true);
        vsl::buffer_write(buffer, BUFFER_BOOL, ValueToBool(app::arg(argc, args, 0)));
    } else {
        vsl::buffer_write(buffer, BUFFER_BOOL, false);
    }
    return app::give(result, call_library("gamepad_force_focus_raw", buffer, 10));
}
