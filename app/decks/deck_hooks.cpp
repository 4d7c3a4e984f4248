#include "app/decks/deck_hooks.h"

#include "app/core/language/language.h"
#include "app/core/owned_scripts.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_graphics.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_register.h"
#include "engine/vsl/vsl_vars.h"

#include <algorithm>

VSL_SCRIPT_LINK(panel_send_event);
VSL_SCRIPT_LINK(createKovlaTrigger);
VSL_SCRIPT_LINK(scr_setbutton_list);
// The main object's user event 0, offered as a script by its owner.
VSL_SCRIPT_LINK(scr_rebuild_deck_pictures);
// User event 0 of every obj_active_button, offered as a script by its owner.
VSL_SCRIPT_LINK(scr_detach_running_buttons);
VSL_SCRIPT_LINK(create_deck_thumbnail);
VSL_SCRIPT_LINK(draw_deck_button);
VSL_VAR(fast_encrypt);
VSL_VAR(text_surface);

namespace decks::hooks {

namespace {

constexpr size_t SENT_LOG_SIZE = 64;

void note_sent(std::string line) {
    std::vector<std::string>& log = sent_log();
    if (log.size() >= SENT_LOG_SIZE) log.erase(log.begin());
    log.push_back(std::move(line));
}

}  // namespace

static std::string g_lastEventJson;

const std::string& last_event_json() { return g_lastEventJson; }

std::vector<std::string>& sent_log() {
    static std::vector<std::string> log;
    return log;
}

void send_deck_app_event(std::string_view name, const Value& data) {
    note_sent("event " + std::string(name));
    g_lastEventJson = app::string_of(vsl::json_stringify(data));
    if (vsl::scripts::panel_send_event.exists()) {
        vsl::run_script(vsl::scripts::panel_send_event, name, data);
        return;
    }
    vsl::show_debug_message(std::string("deck-app event ") + std::string(name) + " (no deck-app server)");
}

void raise_program_trigger(std::string_view code, const Value& name, const Value& id) {
    note_sent("trigger " + std::string(code));
    if (id.is_undefined())
        vsl::run_script(vsl::scripts::createKovlaTrigger, code, name);
    else
        vsl::run_script(vsl::scripts::createKovlaTrigger, code, name, id);
}

void rebuild_button_registries() { vsl::run_script(vsl::scripts::scr_setbutton_list); }

void rebuild_deck_pictures() { vsl::run_script(vsl::scripts::scr_rebuild_deck_pictures); }

void alert(std::string_view text) { app::alert(Value::string(text)); }

std::string message(std::string_view section, std::string_view key) {
    return app::string_of(vsl::run_script(vsl_Script_src_lan_message, section, key));
}
std::string message(std::string_view section, std::string_view key, const Value& first) {
    return app::string_of(vsl::run_script(vsl_Script_src_lan_message, section, key, first));
}
std::string message(std::string_view section, std::string_view key, const Value& first, const Value& second) {
    return app::string_of(vsl::run_script(vsl_Script_src_lan_message, section, key, first, second));
}

namespace {
ZBObjectBase* g_mainStandIn = nullptr;
}

ZBObjectBase* main_object() { return g_mainStandIn != nullptr ? g_mainStandIn : vsl::first_instance_of("obj_main"); }
void use_main_object_for_tests(ZBObjectBase* stand_in) { g_mainStandIn = stand_in; }

void detach_running_buttons() { vsl::run_script(vsl::scripts::scr_detach_running_buttons); }
void render_thumbnail(const Value& deck) { vsl::run_script(vsl::scripts::create_deck_thumbnail, deck); }

namespace {

// The shared surface buttons are composed in; made at the window's size
// when it is gone, as the main object's Pre-Draw would.
Value button_surface() {
    Value surface = vsl::global(vsl::vars::text_surface);
    if (surface.is_number() && vsl::surface_exists(surface).to_bool()) return surface;
    surface = vsl::surface_create(std::max(1.0, vsl::window_get_width().to_real()),
                                  std::max(1.0, vsl::window_get_height().to_real()));
    vsl::set_global(vsl::vars::text_surface, surface);
    return surface;
}

void draw_plain_button(const DeckButtonPicture& b) {
    const Value surface = button_surface();
    if (surface.to_real() < 0 || !vsl::surface_set_target(surface).to_bool()) return;
    vsl::draw_clear_alpha(0, 0);
    const Value savedColour = vsl::draw_get_colour();
    const bool coloured = b.colour.is_number() && !b.transparent.to_bool();
    if (coloured) {
        vsl::draw_set_colour(b.colour);
        vsl::draw_rectangle(0, 0, b.width - 1, b.height - 1, false);
    }
    if (b.sprite.is_number() && b.sprite.to_real() >= 0) {
        const double w = vsl::sprite_get_width(b.sprite).to_real(), h = vsl::sprite_get_height(b.sprite).to_real();
        if (w > 0 && h > 0) vsl::draw_sprite_ext(b.sprite, 0, 0, 0, b.width / w, b.height / h, 0, -1, 1);
    }
    if (b.text.is_string() && !b.text.as_string().empty()) {
        // Dark text on light buttons, light text on dark ones.
        const int32_t c = coloured ? b.colour.to_int32() : 0;
        const int32_t light = (c & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + ((c >> 16) & 0xFF) * 114;
        vsl::draw_set_colour(light > 128000 ? 0x000000 : 0xFFFFFF);
        vsl::draw_text(b.width / 2, b.height / 2, b.text);
    }
    vsl::draw_set_colour(savedColour);
    vsl::surface_reset_target();
    vsl::draw_surface(surface, b.x, b.y);
}

}  // namespace

void draw_deck_button(const DeckButtonPicture& b) {
    if (vsl::scripts::draw_deck_button.exists()) {
        vsl::run_script(vsl::scripts::draw_deck_button, b.x, b.y, b.width, b.height, b.border, b.sprite, b.colour,
                        b.text, b.stretch, b.transparent);
        return;
    }
    draw_plain_button(b);
}

void set_fast_encrypt(bool on) {
    ZBObjectBase* main = main_object();
    if (main != nullptr) vsl::set_member(main, vsl::vars::fast_encrypt, on ? 1 : 0);
}

bool object_has_instance(const char* objectName) { return vsl::first_instance_of(objectName) != nullptr; }

bool ask(std::string_view text) { return vsl::show_question(text).to_bool(); }
void tell(std::string_view text) { vsl::show_message(text); }
void tell_async(std::string_view text) { vsl::show_message_async(text); }
void end_program() { vsl::game_end(); }

double load_sprite(const std::string& path) {
    try {
        return vsl::sprite_add(path, 0, 0, 0, 0, 0).to_real();
    } catch (const ZBVSLException&) {
        return -1;
    }
}

}  // namespace decks::hooks

namespace decks::hooks {

void destroy_sound_stream(const Value& stream) {
    try {
        vsl::audio_destroy_stream(stream);
    } catch (const ZBVSLException&) {
    }
}

}  // namespace decks::hooks
