// Verification of the stored commands: after the user agrees and a backup
// of the decks file exists, every press-command line that lost its command
// number is removed and listed in a log; the repaired decks are saved.

#include "app/decks/deck_hooks.h"
#include "app/decks/decks.h"

#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(command_execute_program);
VSL_VAR(main_json);

namespace {

// A missing "cmd" and a JSON null (a pointer value) both count as lost.
bool lost_command(const Value& line) {
    const Value cmd = vsl::ds_map_find_value(line, "cmd");
    return cmd.is_undefined() || cmd.kind() == VALUE_PTR;
}

// Removes the lost lines of every button; the log names each deck once and
// each button once, with the places the lines had before the call.
int32_t remove_lost_lines(std::string& log) {
    const Value decks = vsl::global(vsl::vars::main_json);
    int32_t found = 0;
    for (int32_t i = 0; i < vsl::ds_list_size(decks).to_int32(); ++i) {
        const Value deck = vsl::ds_list_find_value(decks, i);
        bool headed = false;
        const Value buttons = vsl::ds_map_find_value(deck, "button_list");
        const int32_t n = vsl::ds_list_size(buttons).to_int32();
        for (int32_t j = 0; j < n; ++j) {
            const Value button = vsl::ds_list_find_value(buttons, j);
            const Value lines = vsl::ds_map_find_value(button, "command_list");
            int32_t m = vsl::ds_list_size(lines).to_int32();
            bool listed = false;
            int32_t place = 0;
            for (int32_t k = 0; k < m; ++k, ++place) {
                const Value line = vsl::ds_list_find_value(lines, k);
                if (!lost_command(line)) continue;
                if (!headed) log += "\r\rDeck Name: " + app::string_of(vsl::ds_map_find_value(deck, "deck_name")) + "\n";
                log += listed ? ", " : "\nButton ID: " + app::string_of(vsl::ds_map_find_value(button, "button_id")) + ", lines: ";
                log += std::to_string(place);
                vsl::ds_list_delete(lines, k);
                vsl::ds_map_destroy(line);
                headed = listed = true;
                ++found;
                --k;
                --m;
            }
        }
    }
    return found;
}

}  // namespace

// (profile)
VSL_SCRIPT(scr_verify_decks) {
    const Value profileArg = app::arg_value(argc, args, 0);
    const std::string profile = profileArg.is_undefined() ? std::string(decks::DEFAULT_PROFILE) : app::string_of(profileArg);
    const std::string stamp = app::string_of(vsl::run_script(vsl_Script_unix_timestamp));
    const std::string folder = decks::program_folder();
    const std::string backupName = "json/" + profile + "_backup_" + stamp + ".json";
    const std::string backup = folder + backupName;
    const std::string logFile = folder + "json/" + profile + "_log_" + stamp + ".json";
    if (!decks::hooks::ask("Your decks data will be verified for any corrupted commands, and safely removed if found. \n A backup file in " +
                           backupName + " will be created as well. \r\r Please confirm you wish to continue. "))
        return app::give(result, Value{});
    vsl::file_copy(folder + "json/" + profile + ".json", backup);
    if (!vsl::file_exists(backup).to_bool()) {
        decks::hooks::tell("Failed to copy deck data to a backup file. Please relaunch KOVLA with administrator privileges and try again");
        return app::give(result, Value{});
    }
    std::string log;
    if (remove_lost_lines(log) == 0) {
        vsl::file_delete(backup);
        decks::hooks::tell("KOVLA has successfully verified all your deck data and did not find any corrupted commands.");
        return app::give(result, Value{});
    }
    vsl::run_script(vsl_Script_scr_save_project);
    const Value file = vsl::file_text_open_append(logFile);
    if (file.to_real() >= 0) {
        vsl::file_text_write_string(file, log);
        vsl::file_text_close(file);
    }
    if (decks::hooks::ask("KOVLA found corrupted commands in your deck data, and successfully removed them. \r\rPlease review the log located at " +
                          logFile + " to manually fix all missing commands in your buttons.  \r\rDo you wish to open the log now?"))
        vsl::run_script(vsl::scripts::command_execute_program, logFile, "", 1);
    return app::give(result, Value{});
}
