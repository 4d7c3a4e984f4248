// Loading the decks at start-up: the main file, then the two older
// generations, keeping the first that reads and repairs to the end. Locked
// decks are deciphered, missing members and box values are filled in and
// button images are loaded once per file name. When every generation is
// damaged the files stay where they are (the main file also copied aside)
// and saves of this run do not rotate them away.
//
// [SECTION] Special keys
// [SECTION] Repair
// [SECTION] One generation
// [SECTION] Outcome
// [SECTION] Script

#include "app/decks/deck_hooks.h"
#include "app/decks/decks.h"

#include "app/core/script_values.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

VSL_VAR(main_json);
VSL_VAR(crc_list);
VSL_VAR(specialKeys);
VSL_VAR(keyboard_buttons);
VSL_VAR(keypress_list);
VSL_VAR(loaded_sprites);
VSL_VAR(command_list);
VSL_VAR(firstTime);

namespace {

constexpr std::string_view NOT_FOUND = "File doesn't exist.";
constexpr std::string_view EMPTY = "File is empty.";
constexpr std::string_view CORRUPTED = "File is corrupted.";
constexpr int32_t SYMBOL_KEYS = 9;

bool is_map_handle(const Value& v) { return v.is_number() && v.to_real() >= 0; }

// [SECTION] Special keys
// Codes are added to the key tables only when absent there; the Symbol
// key list gets every one.
bool merge_special_keys(const Value& root) {
    if (!vsl::ds_map_exists(root, "specialKeys").to_bool()) return true;
    if (!vsl::ds_map_is_map(root, "specialKeys").to_bool()) return false;
    const Value keys = vsl::ds_map_find_value(root, "specialKeys");
    const Value special = vsl::global(vsl::vars::specialKeys);
    const Value keyboard = vsl::global(vsl::vars::keyboard_buttons);
    const Value presses = vsl::global(vsl::vars::keypress_list);
    Value symbols;
    if (is_map_handle(presses) && vsl::ds_list_is_list(presses, SYMBOL_KEYS).to_bool())
        symbols = vsl::ds_list_find_value(presses, SYMBOL_KEYS);
    const int32_t count = vsl::ds_map_size(keys).to_int32();
    Value name = vsl::ds_map_find_first(keys);
    for (int32_t i = 0; i < count; ++i, name = vsl::ds_map_find_next(keys, name)) {
        if (vsl::string_digits(name).as_string().empty()) continue;
        const Value code = vsl::real(name);
        const Value character = vsl::ds_map_find_value(keys, name);
        if (!vsl::ds_map_exists(special, code).to_bool()) vsl::ds_map_set(special, code, character);
        if (is_map_handle(keyboard) && !vsl::ds_map_exists(keyboard, code).to_bool())
            vsl::ds_map_set(keyboard, code, character);
        if (!symbols.is_undefined()) vsl::ds_list_add(symbols, character, code);
    }
    return true;
}

// [SECTION] Repair
// The catalogue's box slots and defaults, read once per command number for
// the whole load instead of once per stored line.
class Catalogue {
public:
    struct Box {
        Value slot;
        Value fill;  // the definition's default, else 0 or ""
    };
    Catalogue() : m_list(vsl::global(vsl::vars::command_list)) {
        if (is_map_handle(m_list)) m_boxes.resize(vsl::ds_list_size(m_list).to_int32());
    }
    int32_t size() const { return static_cast<int32_t>(m_boxes.size()); }
    const std::vector<Box>& boxes(int32_t cmd) {
        std::optional<std::vector<Box>>& entry = m_boxes[cmd];
        if (!entry) entry = read_boxes(vsl::ds_list_find_value(m_list, cmd));
        return *entry;
    }

private:
    static std::vector<Box> read_boxes(const Value& definition) {
        std::vector<Box> boxes;
        const int32_t count = vsl::ds_map_find_value(definition, "amount").to_int32();
        for (int32_t n = 0; n < count; ++n) {
            const std::string number = std::to_string(n);
            Box box{vsl::ds_map_find_value(definition, "ud_t" + number), Value::string("")};
            if (vsl::ds_map_exists(definition, "ud_d" + number).to_bool())
                box.fill = vsl::ds_map_find_value(definition, "ud_d" + number);
            else if (vsl::string_letters(box.slot).as_string() == "v")
                box.fill = Value::real(0);
            boxes.push_back(std::move(box));
        }
        return boxes;
    }

    Value m_list;
    std::vector<std::optional<std::vector<Box>>> m_boxes;
};

// One look-up for a text or number key, which ds_map_add leaves alone when
// present; other keys keep the set, which raises for kinds a map refuses.
void add_if_missing(const Value& map, const Value& key, const Value& value) {
    if (key.is_string() || key.is_number())
        vsl::ds_map_add(map, key, value);
    else if (!vsl::ds_map_exists(map, key).to_bool())
        vsl::ds_map_set(map, key, value);
}

void add_if_missing(const Value& map, const char* key) { vsl::ds_map_add(map, key, false); }

// Box slots a stored line lacks get the definition's default, else 0 for a
// number box and "" for a text box. A line without `cmd` stops the repair
// of its list with one alert; a newer command is left as it is.
bool repair_commands(Catalogue& catalogue, const Value& button, const Value& commands) {
    const int32_t lines = vsl::ds_list_size(commands).to_int32();
    for (int32_t c = 0; c < lines; ++c) {
        if (!vsl::ds_list_is_map(commands, c).to_bool()) return false;
        const Value line = vsl::ds_list_find_value(commands, c);
        const Value cmd = vsl::ds_map_find_value(line, "cmd");
        if (cmd.is_undefined()) {
            decks::hooks::alert(decks::hooks::message("generalAlerts", "invalidCommands", vsl::ds_map_find_value(button, "button_id")));
            return true;
        }
        if (cmd.is_number() && cmd.to_real() <= -1) return false;
        if (!cmd.is_number() || cmd.to_real() >= catalogue.size()) continue;
        for (const Catalogue::Box& box : catalogue.boxes(cmd.to_int32())) add_if_missing(line, box.slot, box.fill);
    }
    return true;
}

// Images are looked up once per file name in a load: a name whose file is
// missing is not looked for again.
class ButtonImages {
public:
    void load(const Value& button) {
        const Value image = vsl::ds_map_find_value(button, "image");
        if (!image.is_string() || image.as_string().empty()) return;
        const Value name = vsl::filename_name(image);
        const Value sprites = vsl::global(vsl::vars::loaded_sprites);
        if (!is_map_handle(sprites) || vsl::ds_map_exists(sprites, name).to_bool()) return;
        std::string key(name.as_string());
        if (m_missing.count(key) != 0) return;
        const std::string path = decks::program_folder() + "image\\" + key;
        if (!vsl::file_exists(path).to_bool()) {
            m_missing.insert(std::move(key));
            return;
        }
        vsl::ds_map_set(sprites, name, decks::hooks::load_sprite(path));
    }

private:
    std::unordered_set<std::string> m_missing;
};


// A stored cipher text becomes the plain deck it holds, remembering the text.
bool decipher_entry(const Value& decks, int32_t d) {
    const Value cipher = vsl::ds_list_find_value(decks, d);
    decks::hooks::set_fast_encrypt(true);
    const std::optional<std::string> plain = decks::decipher(cipher.as_string());
    decks::hooks::set_fast_encrypt(false);
    if (!plain) return false;
    const Value deck = vsl::json_decode(*plain);
    if (deck.to_real() < 0) return false;
    if (!vsl::ds_map_is_list(deck, "button_list").to_bool()) {
        vsl::ds_map_destroy(deck);
        return false;
    }
    vsl::ds_map_set(deck, "encrypted", true);
    vsl::ds_map_set(deck, "current_encryption", cipher);
    vsl::ds_list_set(decks, d, deck);
    vsl::ds_list_mark_as_map(decks, d);
    return true;
}

bool repair_decks(const Value& decks) {
    Catalogue catalogue;
    ButtonImages images;
    const int32_t count = vsl::ds_list_size(decks).to_int32();
    for (int32_t d = 0; d < count; ++d) {
        if (vsl::ds_list_find_value(decks, d).is_string()) {
            if (!decipher_entry(decks, d)) return false;
        } else if (vsl::ds_list_is_map(decks, d).to_bool()) {
            vsl::ds_map_set(vsl::ds_list_find_value(decks, d), "encrypted", false);
        } else {
            return false;
        }
        const Value deck = vsl::ds_list_find_value(decks, d);
        if (!vsl::ds_map_is_list(deck, "button_list").to_bool()) return false;
        const Value buttons = vsl::ds_map_find_value(deck, "button_list");
        add_if_missing(deck, "stretch");
        const int32_t buttonCount = vsl::ds_list_size(buttons).to_int32();
        for (int32_t b = 0; b < buttonCount; ++b) {
            if (!vsl::ds_list_is_map(buttons, b).to_bool()) return false;
            const Value button = vsl::ds_list_find_value(buttons, b);
            vsl::ds_map_set(button, "deck", d);
            add_if_missing(button, "stretch");
            add_if_missing(button, "is_transparent");
            if (!vsl::ds_map_is_list(button, "command_list").to_bool()) return false;
            if (!repair_commands(catalogue, button, vsl::ds_map_find_value(button, "command_list"))) return false;
            if (!vsl::ds_map_is_list(button, "release_list").to_bool()) return false;
            images.load(button);
        }
    }
    return true;
}

// [SECTION] One generation
// The root's deck list and checksum map become the globals only when the
// whole generation repaired; otherwise both are freed with the root.
bool load_generation(const std::string& bytes) {
    // The text ends at a zero byte; a view of it spares a copy of the file.
    const std::string_view text(bytes);
    const Value root = vsl::json_decode(text.substr(0, text.find('\0')));
    if (root.to_real() < 0) return false;
    bool loaded = false;
    try {
        if (merge_special_keys(root) && vsl::ds_map_is_list(root, "default").to_bool()) {
            const Value decks = vsl::ds_map_find_value(root, "default");
            if (repair_decks(decks)) {
                Value crcs;
                if (vsl::ds_map_is_map(root, "crc_list").to_bool()) {
                    crcs = vsl::ds_map_find_value(root, "crc_list");
                    vsl::ds_map_set(root, "crc_list", -1);
                } else {
                    crcs = vsl::ds_map_create();
                }
                vsl::ds_map_set(root, "default", -1);
                vsl::set_global(vsl::vars::crc_list, crcs);
                vsl::set_global(vsl::vars::main_json, decks);
                loaded = true;
            }
        }
    } catch (const ZBVSLException&) {
        loaded = false;
    }
    vsl::ds_map_destroy(root);
    return loaded;
}

std::optional<std::string> read_whole(const std::string& path) {
    const Value buffer = vsl::buffer_load(path);
    if (buffer.to_real() < 0) return std::nullopt;
    std::string bytes;
    vsl::buffer_bytes(buffer.to_int32(), 0, vsl::buffer_get_size(buffer).to_int32(), bytes);
    vsl::buffer_delete(buffer);
    return bytes;
}

// [SECTION] Outcome
std::string backup_notice(std::string_view error, const std::string& mainFile) {
    if (error != CORRUPTED) return {};
    vsl::file_copy(mainFile, decks::program_folder() + std::string(decks::CORRUPTED_COPY));
    return decks::hooks::message("generalAlerts", "deckCorruptedBackupCreated") + "\n\n";
}

}  // namespace

// [SECTION] Script
// (profile) -> true, or undefined when the user chose to close the program.
VSL_SCRIPT(scr_load_decks) {
    const std::string stem = decks::deck_file_stem(app::string_of(app::arg_value(argc, args, 0)));
    const std::string files[] = {stem + ".json", stem + "_old.json", stem + "_veryold.json"};
    std::string error;
    int32_t loadedFrom = -1;
    bool anyExisted = false;
    for (int32_t attempt = 0; attempt < 3 && loadedFrom < 0; ++attempt) {
        if (!vsl::file_exists(files[attempt]).to_bool()) {
            if (attempt == 0) error = NOT_FOUND;
            continue;
        }
        anyExisted = true;
        const std::optional<std::string> bytes = read_whole(files[attempt]);
        if (!bytes || bytes->empty()) {
            if (attempt == 0) error = bytes ? EMPTY : CORRUPTED;
            continue;
        }
        if (load_generation(*bytes)) {
            loadedFrom = attempt;
        } else if (attempt == 0) {
            error = CORRUPTED;
        }
    }
    if (loadedFrom > 0) {
        const std::string notice = backup_notice(error, files[0]);
        decks::hooks::tell(decks::hooks::message("generalAlerts", "deckLoadError", Value::string(error), Value::string(notice)));
    } else if (loadedFrom < 0) {
        const std::string notice = backup_notice(error, files[0]);
        decks::set_keeps_damaged_generations(anyExisted);
        const bool asks = !decks::hooks::object_has_instance("obj_patch_note") &&
                          app::script_equals(vsl::global(vsl::vars::firstTime).raw(), 0.0);
        if (asks && !decks::hooks::ask(decks::hooks::message("generalAlerts", "deckLoadErrorAll", Value::string(error), Value::string(notice)))) {
            decks::hooks::tell("KOVLA will now close.");
            decks::hooks::end_program();
            return app::give(result, Value{});
        }
        vsl::set_global(vsl::vars::crc_list, vsl::ds_map_create());
        vsl::set_global(vsl::vars::main_json, vsl::ds_list_create());
    }
    return app::give(result, true);
}
