// Writing the command editor's working list back to its button: every line
// normalised, the list's duration, and the button's summary bits.
#include "app/commands/buttons.h"

#include "app/commands/editor_links.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

#include <string>

VSL_VAR(deck_json);
VSL_VAR(selected_button);
VSL_VAR(commands);
VSL_VAR(release_type);
VSL_VAR(max_time);
VSL_VAR(check_emails);
VSL_VAR(start_list_id);

namespace {

constexpr double GET_USER_INFO = 171;

enum Bit : int64_t {
    PRESS_LINES = 1,
    PLAYS_SOUND = 2,
    PRESSES_KEYS = 4,
    STOPS_SOUND = 8,
    HAS_TRIGGERS = 16,
    OVERLAPPABLE = 32,
    PERSISTENT = 64,
    QUEUEABLE = 128,
    PRESS_TYPE = 256,
    SWITCHES_DECK = 512,
    RELEASE_LINES = 1024,
    HAS_INIT_VARIABLES = 2048,
    PROTECTED = 4096,
};

// The box holding a line's duration, for the commands that last.
const char* duration_slot(double cmd) {
    struct Slot {
        double cmd;
        const char* slot;
    };
    static constexpr Slot SLOTS[] = {{3, "b0"}, {137, "b0"}, {19, "b3"}, {39, "b3"}, {40, "b3"}, {23, "b6"}, {38, "b6"}, {41, "b4"}, {42, "b5"}, {67, "b7"}, {145, "b10"}};
    for (const Slot& s : SLOTS)
        if (s.cmd == cmd) return s.slot;
    return nullptr;
}

bool is_comment(double cmd) { return cmd == 4 || cmd == 5 || cmd == 6; }

// The bits of one list's commands.
int64_t list_bits(const Value& list, int64_t linesBit) {
    int64_t bits = 0;
    const int64_t count = list.is_number() ? vsl::ds_list_size(list).to_int64() : 0;
    for (int64_t i = 0; i < count; ++i) {
        bits |= linesBit;
        const double cmd = vsl::ds_map_find_value(vsl::ds_list_find_value(list, static_cast<double>(i)), "cmd").to_real();
        if (cmd == 2) bits |= PLAYS_SOUND;
        if (cmd == 3) bits |= PRESSES_KEYS;
        if (cmd == 146) bits |= STOPS_SOUND;
    }
    return bits;
}

// "0" followed by the value's decimal digits: 1500 gives 1500, "1.5s" 15.
// A line saved without the box (older decks) lasts 0 ms.
double duration_of(const Value& line, const char* slot) {
    const Value value = vsl::ds_map_find_value(line, slot);
    if (value.is_undefined()) return 0;
    const std::string digits = "0" + app::string_of(vsl::string_digits(vsl::string(value)));
    return vsl::real(digits).to_real();
}

int64_t as_bit(const Value& flag, int64_t bit) { return !flag.is_undefined() && flag.to_bool() ? bit : 0; }

}  // namespace

VSL_SCRIPT(save_button) {
    ZBObjectBase* editor = buttons::deck_editor();
    const Value selected = editor != nullptr ? vsl::member(editor, vsl::vars::selected_button) : Value{};
    if (selected.is_undefined() || selected.to_real() == -1) {
        vsl::show_message("Button could not be saved. Please report to the devs what you did before this issue occured to help fix a potential bug.");
        return app::give(result, Value{});
    }
    const Value working = vsl::member(self, vsl::vars::commands);
    const bool isRelease = vsl::member(self, vsl::vars::release_type).to_bool();
    const Value deck = vsl::member(editor, vsl::vars::deck_json);
    Value button = vsl::ds_list_find_value(vsl::ds_map_find_value(deck, "button_list"), selected);
    int64_t bits = list_bits(isRelease ? vsl::ds_map_find_value(button, "command_list") : working, PRESS_LINES);
    bits |= list_bits(isRelease ? working : vsl::ds_map_find_value(button, "release_list"), RELEASE_LINES);

    double maxTime = 0;
    bool checkEmails = false;
    const int64_t count = vsl::ds_list_size(working).to_int64();
    for (int64_t i = 0; i < count; ++i) {
        const Value line = vsl::ds_list_find_value(working, static_cast<double>(i));
        const Value ms = vsl::ds_map_find_value(line, "ms");
        if (ms.is_undefined() || ms.kind() == VALUE_PTR) vsl::ds_map_set(line, "ms", 0);
        const double cmd = vsl::ds_map_find_value(line, "cmd").to_real();
        const char* slot = duration_slot(cmd);
        const double duration = slot != nullptr ? duration_of(line, slot) : 0;
        if (cmd == GET_USER_INFO) checkEmails = true;
        const Value start = vsl::ds_map_find_value(line, "ms");
        const double startMs = start.is_string() ? (start.as_string().empty() ? 0 : vsl::real(start).to_real()) : start.to_real();
        vsl::ds_map_set(line, "ms", startMs);
        if (startMs + duration > maxTime && !is_comment(cmd)) maxTime = startMs + duration;
        vsl::ds_map_set(line, "sel", false);
        vsl::ds_map_set(line, "pos", static_cast<double>(i));
    }
    vsl::set_member(self, vsl::vars::max_time, maxTime);
    vsl::set_member(self, vsl::vars::check_emails, checkEmails ? 1 : 0);
    const Value copy = vsl::run_script(vsl_Script_scr_copy_json, working, 2);

    buttons::deck_editor_undo_snapshot();
    button = vsl::ds_list_find_value(vsl::ds_map_find_value(vsl::member(editor, vsl::vars::deck_json), "button_list"), selected);
    const char* listKey = isRelease ? "release_list" : "command_list";
    if (vsl::ds_map_exists(button, listKey).to_bool()) {
        vsl::ds_list_destroy(vsl::ds_map_find_value(button, listKey));
        vsl::ds_map_delete(button, listKey);
    }
    vsl::ds_map_add_list(button, listKey, copy);
    vsl::ds_map_set(button, isRelease ? "release_duration" : "button_duration", maxTime);

    const Value triggers = vsl::ds_map_find_value(button, "triggers");
    if (triggers.is_number() && vsl::ds_list_size(triggers).to_real() > 0) bits |= HAS_TRIGGERS;
    bits |= as_bit(vsl::ds_map_find_value(button, "overlappable"), OVERLAPPABLE);
    bits |= as_bit(vsl::ds_map_find_value(button, "persistent"), PERSISTENT);
    bits |= as_bit(vsl::ds_map_find_value(button, "queueable"), QUEUEABLE);
    if (!app::script_equals(vsl::ds_map_find_value(button, "press_type").raw(), 0)) bits |= PRESS_TYPE;
    if (!app::string_of(vsl::ds_map_find_value(button, "switch_deck")).empty()) bits |= SWITCHES_DECK;
    if (!app::string_of(vsl::ds_map_find_value(button, "init_variable")).empty()) bits |= HAS_INIT_VARIABLES;
    if (app::script_equals(vsl::ds_map_find_value(button, "protected").raw(), 1)) bits |= PROTECTED;
    vsl::ds_map_set(button, "functions", static_cast<double>(bits));
    vsl::set_member(self, vsl::vars::start_list_id, working);
    return app::give(result, 1.0);
}
