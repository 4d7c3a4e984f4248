// The one writer of the decks file. Every deck gets its layout checksum,
// locked decks become cipher text, the decks in memory keep their form (the
// only lasting change is a locked deck's cached cipher text), and the whole
// text goes to a temporary file that must read back whole and parse before
// the generations move. Each generation is replaced
// by an atomic rename of a complete file, so at every moment each of the
// three files holds a whole save; a failure leaves them as they were and is
// reported, with no deck-app event.
//
// [SECTION] Files
// [SECTION] One deck
// [SECTION] Script

#include "app/decks/deck_hooks.h"
#include "app/decks/decks.h"

#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

#include <vector>

VSL_VAR(main_json);
VSL_VAR(crc_list);
VSL_VAR(specialKeys);
VSL_VAR(disabled_deck_list);
VSL_VAR(firstTime);

namespace {

decks::SaveOutcome g_lastOutcome = decks::SaveOutcome::SAVED;
bool g_keepDamaged = false;

// [SECTION] Files
std::optional<std::string> read_file(const std::string& path) {
    if (!vsl::file_exists(path).to_bool()) return std::nullopt;
    const Value buffer = vsl::buffer_load(path);
    if (buffer.to_real() < 0) return std::nullopt;
    std::string bytes;
    vsl::buffer_bytes(buffer.to_int32(), 0, vsl::buffer_get_size(buffer).to_int32(), bytes);
    vsl::buffer_delete(buffer);
    return bytes;
}

// The temporary file must hold exactly the text and parse as a decks file.
bool reads_back(const std::string& path, const std::string& text) {
    const std::optional<std::string> back = read_file(path);
    return back && *back == text && vsl::json_decode_gives_list(*back, "default");
}

// Older generation first; each copy replaces its target atomically.
bool rotate(const std::string& stem) {
    const std::string mainFile = stem + ".json", oldFile = stem + "_old.json", veryOldFile = stem + "_veryold.json";
    if (!vsl::file_exists(mainFile).to_bool()) return true;
    if (const std::optional<std::string> old = read_file(oldFile)) {
        if (!vsl::save_file(veryOldFile, *old)) return false;
    }
    const std::optional<std::string> current = read_file(mainFile);
    return current && vsl::save_file(oldFile, *current);
}

void mark_not_first_time() {
    vsl::ini_open(decks::program_folder() + "settings.ini");
    vsl::ini_write_real("settings", "firstTime", 0);
    vsl::ini_close();
    vsl::set_global(vsl::vars::firstTime, 0);
}

decks::SaveOutcome write_decks_file(const std::string& text) {
    const std::string stem = decks::deck_file_stem(decks::deck_profile());
    const std::string temp = stem + "save.json", mainFile = stem + ".json";
    if (!vsl::save_file(temp, text)) return decks::SaveOutcome::WRITE_FAILED;
    if (!reads_back(temp, text)) {
        vsl::file_delete(temp);
        return decks::SaveOutcome::CHECK_FAILED;
    }
    const bool hadMain = vsl::file_exists(mainFile).to_bool();
    if (!g_keepDamaged && !rotate(stem)) return decks::SaveOutcome::ROTATE_FAILED;
    if (!vsl::save_file(mainFile, text)) return decks::SaveOutcome::ROTATE_FAILED;
    vsl::file_delete(temp);
    if (!hadMain) mark_not_first_time();
    return decks::SaveOutcome::SAVED;
}

// [SECTION] One deck
struct SetAside {
    Value list;
    bool isList;
};

// Takes a member out of the button, remembering how it was held.
std::optional<SetAside> take_out(const Value& button, const char* key) {
    if (!vsl::ds_map_exists(button, key).to_bool()) return std::nullopt;
    SetAside aside{vsl::ds_map_find_value(button, key), vsl::ds_map_is_list(button, key).to_bool()};
    vsl::ds_map_delete(button, key);
    return aside;
}

void put_back(const Value& button, const char* key, const std::optional<SetAside>& aside) {
    if (!aside) return;
    if (aside->isList)
        vsl::ds_map_add_list(button, key, aside->list);
    else
        vsl::ds_map_set(button, key, aside->list);
}

// The checksum text leaves the command lists out, so editing commands
// keeps a deck's checksum.
uint32_t checksum_of(const Value& deck) {
    const Value buttons = vsl::ds_map_find_value(deck, "button_list");
    const bool hasButtons = vsl::ds_map_is_list(deck, "button_list").to_bool();
    const int32_t count = hasButtons ? vsl::ds_list_size(buttons).to_int32() : 0;
    std::vector<std::optional<SetAside>> commands(count), releases(count);
    for (int32_t b = 0; b < count; ++b) {
        const Value button = vsl::ds_list_find_value(buttons, b);
        commands[b] = take_out(button, "command_list");
        releases[b] = take_out(button, "release_list");
    }
    const Value text = vsl::json_encode(deck);
    for (int32_t b = 0; b < count; ++b) {
        const Value button = vsl::ds_list_find_value(buttons, b);
        put_back(button, "command_list", commands[b]);
        put_back(button, "release_list", releases[b]);
    }
    return decks::layout_checksum(text.as_string());
}

// The deck as deck-app clients get it: no identifier or name under their
// stored keys and no command lists.
Value deck_payload(const Value& deck, uint32_t crc) {
    Value data = vsl::run_script(vsl_Script_map_to_struct, deck);
    vsl::variable_struct_set(data, "status", vsl::ds_map_find_value(deck, "on"));
    vsl::variable_struct_set(data, "deckId", vsl::ds_map_find_value(deck, "unique_id"));
    vsl::variable_struct_set(data, "deckName", vsl::ds_map_find_value(deck, "deck_name"));
    vsl::variable_struct_set(data, "crc", static_cast<double>(crc));
    vsl::variable_struct_remove(data, "unique_id");
    vsl::variable_struct_remove(data, "deck_name");
    const Value buttons = vsl::variable_struct_get(data, "button_list");
    for (int32_t b = 0; b < app::array_length_of(buttons.raw()); ++b) {
        const Value button = app::array_element(buttons.raw(), b);
        if (!app::is_struct(button.raw())) continue;
        vsl::variable_struct_remove(button, "command_list");
        vsl::variable_struct_remove(button, "release_list");
    }
    return data;
}

// A locked deck stands in the file as cipher text: the cached text unless
// this is the deck that changed or it has none yet.
std::string cipher_text_of(const Value& deck, bool isChanged) {
    if (vsl::ds_map_exists(deck, "current_encryption").to_bool() && !isChanged)
        return app::string_of(vsl::ds_map_find_value(deck, "current_encryption"));
    vsl::ds_map_delete(deck, "current_encryption");
    const Value text = vsl::json_encode(deck);
    decks::hooks::set_fast_encrypt(true);
    const std::string cipher = decks::encipher(text.as_string());
    decks::hooks::set_fast_encrypt(false);
    vsl::ds_map_set(deck, "current_encryption", cipher);
    return cipher;
}

// The file's deck list borrows the decks of main_json instead of copying
// them: each is marked as a map in it only while the text is encoded, and
// an `on` taken from the disabled-deck list is put back afterwards, also
// when a built-in raises an error on the way.
class BorrowedDecks {
public:
    explicit BorrowedDecks(const Value& list) : m_list(list) {}
    ~BorrowedDecks() {
        for (int32_t i : m_marked) vsl::ds_list_set(m_list, i, 0);
        for (const Override& o : m_overrides) {
            if (o.existed)
                vsl::ds_map_set(o.deck, "on", o.old);
            else
                vsl::ds_map_delete(o.deck, "on");
        }
    }
    BorrowedDecks(const BorrowedDecks&) = delete;
    BorrowedDecks& operator=(const BorrowedDecks&) = delete;

    void set_on(const Value& deck, bool on) {
        m_overrides.push_back({deck, vsl::ds_map_exists(deck, "on").to_bool(), vsl::ds_map_find_value(deck, "on")});
        vsl::ds_map_set(deck, "on", on);
    }
    void add_deck(int32_t i, const Value& deck) {
        vsl::ds_list_set(m_list, i, deck);
        vsl::ds_list_mark_as_map(m_list, i);
        m_marked.push_back(i);
    }
    void add_text(int32_t i, const std::string& text) { vsl::ds_list_set(m_list, i, text); }

private:
    struct Override {
        Value deck;
        bool existed;
        Value old;
    };
    Value m_list;
    std::vector<int32_t> m_marked;
    std::vector<Override> m_overrides;
};

}  // namespace

namespace decks {

SaveOutcome last_save_outcome() { return g_lastOutcome; }
bool keeps_damaged_generations() { return g_keepDamaged; }
void set_keeps_damaged_generations(bool keep) { g_keepDamaged = keep; }

}  // namespace decks

// [SECTION] Script
// (deck index, deck-app event, removed deck). Nothing is written while no
// deck list has been loaded.
VSL_SCRIPT(scr_save_project) {
    const Value indexArg = app::arg_value(argc, args, 0);
    const Value eventArg = app::arg_value(argc, args, 1);
    const Value removed = app::arg_value(argc, args, 2);
    const double deckIndex = indexArg.is_undefined() ? -1 : indexArg.to_real();
    const std::string event = eventArg.is_undefined() ? "" : app::string_of(eventArg);
    const Value decks = vsl::global(vsl::vars::main_json);
    if (decks.is_string() || decks.is_undefined()) {
        g_lastOutcome = decks::SaveOutcome::WRITE_FAILED;
        return app::give(result, Value{});
    }
    Value payload = vsl::array_create(0);
    const Value root = vsl::ds_map_create();
    const Value list = vsl::ds_list_create();
    vsl::ds_map_add_list(root, "default", list);
    Value crcs = vsl::global(vsl::vars::crc_list);
    if (crcs.is_undefined() || crcs.to_real() < 0) {
        crcs = vsl::ds_map_create();
        vsl::set_global(vsl::vars::crc_list, crcs);
    }
    vsl::ds_map_clear(crcs);
    const Value disabled = vsl::global(vsl::vars::disabled_deck_list);
    std::string text;
    {
        BorrowedDecks borrowed(list);
        const int32_t count = vsl::ds_list_size(decks).to_int32();
        for (int32_t i = 0; i < count; ++i) {
            const Value deck = vsl::ds_list_find_value(decks, i);
            const Value id = vsl::ds_map_find_value(deck, "unique_id");
            if (id.is_string() && app::is_struct(disabled.raw())) {
                const Value member = vsl::variable_struct_get(disabled, id);
                if (!member.is_undefined()) borrowed.set_on(deck, !member.to_bool());
            }
            const uint32_t crc = checksum_of(deck);
            if (i == deckIndex && (event == "DeckUpdated" || event == "DeckAdded")) payload = deck_payload(deck, crc);
            if (event == "DecksOrderChanged") {
                Value entry = app::new_struct();
                vsl::variable_struct_set(entry, "deckId", id);
                vsl::variable_struct_set(entry, "deckName", vsl::ds_map_find_value(deck, "deck_name"));
                vsl::variable_struct_set(entry, "crc", static_cast<double>(crc));
                vsl::array_push(payload, entry);
            }
            vsl::ds_map_set(crcs, id, static_cast<double>(crc));
            if (vsl::ds_map_find_value(deck, "encrypted").to_bool())
                borrowed.add_text(i, cipher_text_of(deck, i == deckIndex));
            else
                borrowed.add_deck(i, deck);
        }
        vsl::ds_map_add_map(root, "crc_list", crcs);
        vsl::ds_map_add_map(root, "specialKeys", vsl::global(vsl::vars::specialKeys));
        text = std::string(vsl::json_encode(root).as_string());
        vsl::ds_map_set(root, "crc_list", -1);
        vsl::ds_map_set(root, "specialKeys", -1);
    }
    vsl::ds_map_destroy(root);

    g_lastOutcome = write_decks_file(text);
    if (g_lastOutcome != decks::SaveOutcome::SAVED) {
        decks::hooks::tell_async(decks::hooks::message("DeckEditor", "saveFailed"));
        return app::give(result, Value{});
    }
    if (!event.empty()) {
        Value message = app::new_struct();
        vsl::variable_struct_set(message, "deckData", event == "DeckRemoved" ? removed : payload);
        decks::hooks::send_deck_app_event(event, message);
    }
    return app::give(result, Value{});
}
