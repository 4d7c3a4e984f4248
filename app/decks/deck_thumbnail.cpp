// Deck thumbnails: the deck drawn on a 1024 x 768 picture (its background
// image stretched over all of it, then every button in list order), scaled
// to a quarter and saved as thumbnail/<unique_id>.png beside the program.
// Images come only from the sprites already loaded for the decks.

#include "app/core/script_values.h"
#include "app/decks/deck_hooks.h"
#include "app/decks/decks.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_graphics.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(loaded_sprites);
VSL_VAR(text_surface);

namespace {

constexpr double FULL_WIDTH = 1024;
constexpr double FULL_HEIGHT = 768;
constexpr double THUMBNAIL_SCALE = 0.25;
constexpr int FONT_BUTTONS = 9;
constexpr int FONT_INTERFACE = 10;

// The loaded sprite of an image path (its file-name part), -1 when the
// image was never loaded.
Value loaded_sprite(const Value& path) {
    if (!path.is_string() || path.as_string().empty()) return Value::real(-1);
    const Value sprites = vsl::global(vsl::vars::loaded_sprites);
    const Value name = vsl::filename_name(path);
    if (!sprites.is_number() || !vsl::ds_map_exists(sprites, name).to_bool()) return Value::real(-1);
    const Value sprite = vsl::ds_map_find_value(sprites, name);
    // A sprite freed since it was loaded counts as never loaded.
    if (!sprite.is_number() || !vsl::sprite_exists(sprite).to_bool()) return Value::real(-1);
    return sprite;
}

// A place or size that is missing or not a number counts as 0, so a damaged
// button never stops the save the thumbnail is part of.
double number(const Value& v) { return v.is_number() ? v.to_real() : 0.0; }

void draw_background(const Value& deck) {
    const Value sprite = loaded_sprite(vsl::ds_map_find_value(deck, "background_image"));
    if (sprite.to_real() < 0) return;
    vsl::draw_sprite_ext(sprite, 0, 0, 0, FULL_WIDTH / vsl::sprite_get_width(sprite).to_real(),
                         FULL_HEIGHT / vsl::sprite_get_height(sprite).to_real(), 0, -1, 1);
}

// Each button is composed in the shared text surface, which then goes onto
// the full-size picture at the button's place.
void draw_buttons(const Value& deck, const Value& full) {
    const Value buttons = vsl::ds_map_find_value(deck, "button_list");
    const int32_t count = buttons.is_number() ? vsl::ds_list_size(buttons).to_int32() : 0;
    for (int32_t i = 0; i < count; ++i) {
        const Value button = vsl::ds_list_find_value(buttons, i);
        auto field = [&button](const char* key) { return vsl::ds_map_find_value(button, key); };
        decks::hooks::DeckButtonPicture picture;
        picture.width = number(field("width")) * FULL_WIDTH;
        picture.height = number(field("height")) * FULL_HEIGHT;
        picture.border = field("border");
        picture.sprite = loaded_sprite(field("image"));
        picture.colour = field("color");
        picture.text = field("text");
        picture.stretch = field("stretch");
        picture.transparent = field("is_transparent");
        decks::hooks::draw_deck_button(picture);
        const Value composed = vsl::global(vsl::vars::text_surface);
        if (!composed.is_number() || !vsl::surface_exists(composed).to_bool()) continue;
        if (!vsl::surface_set_target(full).to_bool()) continue;
        vsl::draw_surface(composed, number(field("x")) * FULL_WIDTH, number(field("y")) * FULL_HEIGHT);
        vsl::surface_reset_target();
    }
}

}  // namespace

VSL_SCRIPT(create_deck_thumbnail) {
    const Value deck = app::arg_value(argc, args, 0);
    // A picture that cannot be drawn (no surface, no device) is left out:
    // the deck save around it goes on, and only targets really set are reset.
    const Value full = vsl::surface_create(FULL_WIDTH, FULL_HEIGHT);
    if (full.to_real() < 0) return app::give(result, Value{});
    if (vsl::surface_set_target(full).to_bool()) {
        draw_background(deck);
        vsl::surface_reset_target();
    }
    vsl::draw_set_font(FONT_BUTTONS);
    vsl::draw_set_halign(1);
    vsl::draw_set_valign(1);
    draw_buttons(deck, full);
    vsl::draw_set_font(FONT_INTERFACE);
    vsl::draw_set_halign(0);
    vsl::draw_set_valign(0);
    const Value thumbnail = vsl::surface_create(FULL_WIDTH * THUMBNAIL_SCALE, FULL_HEIGHT * THUMBNAIL_SCALE);
    if (thumbnail.to_real() >= 0) {
        if (vsl::surface_set_target(thumbnail).to_bool()) {
            vsl::draw_surface_ext(full, 0, 0, THUMBNAIL_SCALE, THUMBNAIL_SCALE, 0, -1, 1);
            vsl::surface_reset_target();
        }
        // The identifier becomes a file name: one that would leave the
        // folder gets no picture.
        const std::string id = app::string_of(vsl::ds_map_find_value(deck, "unique_id"));
        if (decks::is_plain_file_name(id))
            vsl::surface_save(thumbnail, decks::program_folder() + "thumbnail/" + id + ".png");
    }
    vsl::surface_free(full);
    if (thumbnail.to_real() >= 0) vsl::surface_free(thumbnail);
    return app::give(result, Value{});
}
