// After a saved change of the deck list: the cached sound streams go, the
// registries and deck pictures are rebuilt from main_json, and then, unless
// the caller asks for silence, the deck-reload trigger is raised, so buttons
// it starts already see the new decks.

#include "app/decks/deck_hooks.h"
#include "app/decks/decks.h"

#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(sound_list);

// (silent)
VSL_SCRIPT(scr_reinit_decks) {
    const bool silent = app::arg_value(argc, args, 0).to_bool();
    const Value sounds = vsl::global(vsl::vars::sound_list);
    if (sounds.is_number() && sounds.to_real() >= 0) {
        const int32_t count = vsl::ds_map_size(sounds).to_int32();
        Value key = vsl::ds_map_find_first(sounds);
        for (int32_t i = 0; i < count; ++i, key = vsl::ds_map_find_next(sounds, key)) {
            const Value stream = vsl::ds_map_find_value(sounds, key);
            if (!stream.is_string()) decks::hooks::destroy_sound_stream(stream);
        }
        vsl::ds_map_clear(sounds);
    }
    decks::hooks::rebuild_button_registries();
    decks::hooks::rebuild_deck_pictures();
    if (!silent) decks::hooks::raise_program_trigger("Quillfen Deck Reload", Value{}, Value{});
    return app::give(result, Value{});
}
