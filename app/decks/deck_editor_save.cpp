// The deck editor's save, run by the closing editor (the current instance):
// the author's lock, the thumbnail, the working copy put in place of the
// stored deck, the decks file and the rebuild, and the comment templates.
// "Deck has been saved." follows only a save that reached the disk.
//
// [SECTION] Lock
// [SECTION] Write back
// [SECTION] Comment templates
// [SECTION] Script

#include "app/decks/deck_hooks.h"
#include "app/decks/decks.h"

#include "app/core/hashing/hashing.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(main_json);
VSL_VAR(selected_deck);
VSL_VAR(deck_json);
VSL_VAR(changes);
VSL_VAR(lock_deck);
VSL_VAR(text_box);
VSL_VAR(commentTemplates);
VSL_VAR(commentTemplateModified);

namespace {

constexpr int32_t MENU_ENTRIES = 4;

// [SECTION] Lock
// The key typed in the editor is asked for again; a match stores only its
// digest, anything else drops the lock.
void lock_if_asked(ZBObjectBase* editor, const Value& working) {
    if (vsl::ds_map_find_value(working, "encrypted").to_bool() || !vsl::member(editor, vsl::vars::lock_deck).to_bool()) return;
    const Value key = vsl::ds_map_find_value(working, "encryption_key");
    if (key.is_string() && key.as_string().empty()) vsl::ds_map_delete(working, "encryption_key");
    if (!vsl::ds_map_exists(working, "encryption_key").to_bool()) {
        vsl::set_member(editor, vsl::vars::lock_deck, false);
        return;
    }
    const Value answer = vsl::get_string(decks::hooks::message("DeckEditor", "encryptDeck"), "");
    if (!app::script_equals(answer.raw(), vsl::ds_map_find_value(working, "encryption_key").raw())) {
        decks::hooks::alert(decks::hooks::message("DeckEditor", "encryptFail"));
        vsl::ds_map_delete(working, "encryption_key");
        vsl::set_member(editor, vsl::vars::lock_deck, false);
        return;
    }
    vsl::ds_map_set(working, "encryption_key", vsl::run_script(vsl_Script_sha256, answer));
    vsl::ds_map_set(working, "encrypted", true);
    decks::hooks::alert(decks::hooks::message("DeckEditor", "encryptSuccess"));
}

// [SECTION] Write back
void write_back(ZBObjectBase* editor, const Value& working, const Value& changes, double selected, const Value& typedName) {
    const Value decks = vsl::global(vsl::vars::main_json);
    decks::hooks::render_thumbnail(working);
    decks::hooks::detach_running_buttons();
    if (working.to_real() != changes.to_real()) {
        const Value stored = vsl::ds_list_find_value(decks, selected);
        if (!stored.is_undefined() && stored.to_real() != 0) vsl::ds_map_destroy(stored);
        vsl::ds_list_set(decks, selected, working);
        vsl::ds_list_mark_as_map(decks, selected);
    } else if (vsl::member(editor, vsl::vars::lock_deck).to_bool()) {
        const Value stored = vsl::ds_list_find_value(decks, selected);
        vsl::ds_map_set(stored, "encryption_key", vsl::ds_map_find_value(working, "encryption_key"));
        vsl::ds_map_set(stored, "encrypted", vsl::ds_map_find_value(working, "encrypted"));
    }
    vsl::ds_map_set(vsl::ds_list_find_value(decks, selected), "deck_name", typedName);
    vsl::run_script(vsl_Script_scr_save_project, selected, "DeckUpdated");
    vsl::run_script(vsl_Script_scr_reinit_decks);
    if (decks::last_save_outcome() == decks::SaveOutcome::SAVED)
        decks::hooks::alert(decks::hooks::message("generalAlerts", "deckSaved"));
}

// [SECTION] Comment templates
// Stored as JSON with "%" and then '"' escaped, as start-up reads them.
void store_comment_templates(ZBObjectBase* editor) {
    const Value list = vsl::ds_list_create();
    vsl::ds_list_copy(list, vsl::member(editor, vsl::vars::commentTemplates));
    for (int32_t i = 0; i < MENU_ENTRIES && vsl::ds_list_size(list).to_real() > 0; ++i)
        vsl::ds_list_delete(list, vsl::ds_list_size(list).to_real() - 1);
    const Value old = vsl::global(vsl::vars::commentTemplates);
    if (old.is_number() && old.to_real() >= 0) vsl::ds_list_destroy(old);
    vsl::set_global(vsl::vars::commentTemplates, list);
    const Value holder = vsl::ds_map_create();
    vsl::ds_map_add_list(holder, "commentTemplates", list);
    Value text = vsl::json_encode(holder);
    text = vsl::string_replace_all(text, "%", "%25");
    text = vsl::string_replace_all(text, "\"", "%22");
    vsl::ini_open(decks::program_folder() + "settings.ini");
    vsl::ini_write_string("settings", "commentTemplates", text);
    vsl::ini_close();
    vsl::ds_map_set(holder, "commentTemplates", -1);
    vsl::ds_map_destroy(holder);
}

}  // namespace

// [SECTION] Script
VSL_SCRIPT(save_deck) {
    auto* editor = reinterpret_cast<ZBObjectBase*>(self);
    const Value working = vsl::member(editor, vsl::vars::deck_json);
    const Value changes = vsl::member(editor, vsl::vars::changes);
    ZBObjectBase* main = decks::hooks::main_object();
    const Value selected = main != nullptr ? vsl::member(main, vsl::vars::selected_deck) : Value{};
    if (selected.is_undefined() || app::script_equals(selected.raw(), -1.0)) {
        decks::hooks::tell("Recent deck changes could not be saved. Deck id " +
                           app::string_of(vsl::ds_map_find_value(working, "unique_id")) +
                           " does not exist in the current decks data.  Please report to the devs what you did before "
                           "this issue occured to help fix a potential bug.");
        vsl::ds_map_destroy(changes);
        return app::give(result, Value{});
    }
    lock_if_asked(editor, working);
    const Value box = vsl::member(editor, vsl::vars::text_box);
    const Value typedName = app::array_length_of(box.raw()) > 2 ? app::array_element(box.raw(), 2) : Value{};
    const bool unchanged = working.to_real() == changes.to_real() &&
                           app::script_equals(vsl::ds_map_find_value(working, "deck_name").raw(), typedName.raw()) &&
                           !vsl::member(editor, vsl::vars::lock_deck).to_bool();
    if (unchanged) {
        const Value stored = vsl::ds_list_find_value(vsl::global(vsl::vars::main_json), selected);
        const std::string thumbnail = decks::program_folder() + "thumbnail/" +
                                      app::string_of(vsl::ds_map_find_value(stored, "unique_id")) + ".png";
        if (!vsl::file_exists(thumbnail).to_bool()) {
            decks::hooks::render_thumbnail(working);
            decks::hooks::rebuild_deck_pictures();
        }
    } else {
        write_back(editor, working, changes, selected.to_real(), typedName);
    }
    if (vsl::member(editor, vsl::vars::commentTemplateModified).to_bool()) store_comment_templates(editor);
    vsl::ds_map_destroy(changes);
    return app::give(result, Value{});
}
