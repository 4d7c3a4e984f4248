#pragma once
// What the decks ask of the main object, the deck-app server, the triggers
// and the buttons. Each call goes to its owner's script by name when that
// script exists; until then a reduced form stands in, so the decks work on
// their own and the owners take over without a change here.

#include "app/core/script_values.h"

#include <string>
#include <string_view>
#include <vector>

namespace decks::hooks {

// panel_send_event(name, data): the event to every deck-app client.
void send_deck_app_event(std::string_view name, const Value& data);
// createKovlaTrigger(code, name, id): one of the program's own triggers.
void raise_program_trigger(std::string_view code, const Value& name, const Value& id);
// scr_setbutton_list(): the button and trigger registries from main_json.
void rebuild_button_registries();
// The main object's user event 0: the deck pictures from the thumbnails.
void rebuild_deck_pictures();
// scr_alert(text).
void alert(std::string_view text);
// src_lan_message(section, key, values...) as text.
std::string message(std::string_view section, std::string_view key);
std::string message(std::string_view section, std::string_view key, const Value& first);
std::string message(std::string_view section, std::string_view key, const Value& first, const Value& second);
// The main object's instance (obj_main), null without one. Tests put a
// struct in its place.
ZBObjectBase* main_object();
void use_main_object_for_tests(ZBObjectBase* stand_in);
// Every running button moves onto its own copy of its commands (user event
// 0 of obj_active_button), before deck maps are freed or replaced.
void detach_running_buttons();
// create_deck_thumbnail(deck): the deck's picture in thumbnail/.
void render_thumbnail(const Value& deck);
// What draw_deck_button is given: the place and size on the target, then
// the button's own fields (sprite -1 for none).
struct DeckButtonPicture {
    double x = 0, y = 0, width = 0, height = 0;
    Value border, sprite, colour, text, stretch, transparent;
};
// draw_deck_button(...): the button composed in `text_surface` at its
// top-left corner, then `text_surface` drawn whole at (x, y) on the current
// target. Without the button renderer a plain form stands in: the colour
// (unless transparent), the image stretched over the button and the text.
void draw_deck_button(const DeckButtonPicture& button);
// The main object's fast_encrypt flag, around cipher calls.
void set_fast_encrypt(bool on);
// Whether an instance of the named object exists (obj_patch_note...).
bool object_has_instance(const char* objectName);
// Modal question and message; show_message_async for the save failure.
bool ask(std::string_view text);
void tell(std::string_view text);
void tell_async(std::string_view text);
// sprite_add(path, 0, 0, 0, 0, 0); -1 for a missing or damaged picture,
// which never fails a deck.
double load_sprite(const std::string& path);
// audio_destroy_stream(stream); nothing while the engine has no streams.
void destroy_sound_stream(const Value& stream);
// The last deck-app events and program triggers sent, newest last, as
// "event NAME" and "trigger CODE" (at most 64; tests read and clear it).
std::vector<std::string>& sent_log();
// The JSON text of the last deck-app event's data.
const std::string& last_event_json();
// Ends the program (game_end).
void end_program();

}  // namespace decks::hooks
