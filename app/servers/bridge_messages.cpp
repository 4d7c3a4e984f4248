// Messages to the Bridge page ({"upd": ...}) and the command-stack file.

#include <chrono>
#include <string>

#include "app/core/async/connection_record.h"
#include "app/core/script_values.h"
#include "app/servers/bridge.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_network.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(bridge_connection);
VSL_VAR(real_directory);

namespace {


// The page's socket, or -1 when it is not registered.
double page_socket() {
    const Value apps = vsl::global(vsl::vars::bridge_connection);
    if (!apps.is_real() || !vsl::ds_exists(apps, 1).to_bool()) return -1;
    if (!vsl::ds_map_exists(apps, bridge::PAGE_NAME).to_bool()) return -1;
    return vsl::ds_map_find_value(vsl::ds_map_find_value(apps, bridge::PAGE_NAME), "socket").to_real();
}

// One binary message to the page; false when it is not registered.
bool send_to_page(std::string_view message) {
    const double socket = page_socket();
    if (socket < 0) return false;
    const Value buffer = vsl::buffer_create(128, buffer_grow, 1);
    vsl::buffer_write(buffer, BUFFER_TEXT, message);
    vsl::network_send_raw(static_cast<int32_t>(socket), static_cast<int32_t>(buffer.to_real()),
                          static_cast<int32_t>(vsl::buffer_tell(buffer).to_real()));
    vsl::buffer_delete(buffer);
    return true;
}

// A JSON string's content, as a string must be escaped.
std::string json_escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char HEX[] = "0123456789abcdef";
                out += "\\u00";
                out += HEX[(c >> 4) & 15];
                out += HEX[c & 15];
            } else {
                out += c;
            }
        }
    }
    return out;
}

}  // namespace

VSL_SCRIPT(scr_ping_bridge) {
    send_to_page(R"({"upd":"UserPing"})");
    return result;
}

VSL_SCRIPT(scr_reset_bridge) {
    const double socket = page_socket();
    if (!send_to_page(R"({"upd":"ResetPlease"})")) return result;
    // The page reads the message before its connection goes.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() <= until) {
    }
    vsl::run_script(vsl_Script_scr_close_socket, socket, false);
    return result;
}

VSL_SCRIPT(scr_write_stack) {
    const Value entry = app::arg_value(argc, args, 0);
    const std::string path = std::string(vsl::string(vsl::global(vsl::vars::real_directory)).as_string()) +
                             "command_stack.txt";
    const Value file = vsl::file_text_open_append(path);
    if (file.to_real() >= 0) {
        vsl::file_text_write_string(file, vsl::redact_secrets(std::string(vsl::string(entry).as_string())));
        vsl::file_text_close(file);
    }
    // The last two characters (not bytes) stay out of the message.
    const Value length = vsl::string_length(entry);
    const Value shortened =
        length.to_real() >= 2 ? vsl::string_copy(entry, 1, length.to_real() - 2) : vsl::string(entry);
    send_to_page(R"({"upd":"CStack","C":")" + json_escaped(shortened.as_string()) + R"("})");
    return result;
}
