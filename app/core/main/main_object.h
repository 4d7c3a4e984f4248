#pragma once
// The main object: its start-up (Create), main loop (Begin Step), timed
// action dispatch and Networking event, with the settings file and the
// global variable map they build.

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/vsl/vsl.h"
#include "engine/vsl/vsl_register.h"

struct ZBObjectBase;

// init_global_variables(): the global variable map from
// json/global_variable.json with the system entries and the trigger names.
VSL_DECLARE_SCRIPT(init_global_variables);
// scr_set_version(): the program and Bridge versions under "KOVLA".
VSL_DECLARE_SCRIPT(scr_set_version);
// scr_alert(text): a toast and, with alertLog on, a line in alert.log.
VSL_DECLARE_SCRIPT(scr_alert);

namespace main_object {

inline constexpr std::string_view VERSION = "2026.1.1";
inline constexpr int TRIGGER_TYPE_COUNT = 48;
// Trigger type n's name; its position is the type number everywhere.
extern const char* const TRIGGER_TYPE_NAMES[TRIGGER_TYPE_COUNT];

// settings.ini, read while the start-up holds it open, in three stretches
// because servers open between them.
// The API, Bridge and deck-app ports, passwords and salts (with the
// password migration).
void read_server_settings(ZBObjectBase* main);
// Behaviour settings, the user id, the comment templates and the Bridge
// page paths.
void read_behaviour_settings(ZBObjectBase* main);
// Records, image size, the salt migration and the game speed.
void read_late_settings(ZBObjectBase* main);

// json/twitch.json, json/youtube.json and json/obsinfo.json into memory and
// the global variable map; the default OBS instance when none is set up.
void load_account_files(ZBObjectBase* main);
// Timed action 2 for each OBS instance that connects by itself, spaced.
void queue_obs_connections(ZBObjectBase* main);

// Main loop rules. Without focus the windows redraw only in the first one
// and a half frame times of every 500 ms.
bool redraw_due(double now, double fps);
// The text box Tab moves to, or -1 for none.
int64_t tab_target(double target);
// Rows of the main window's deck list, or -1 for a view too narrow to tell.
double deck_rows(double decks, double wport, double bigger);

// The due time rule of a repeating timer: the next whole multiple of the
// interval after `now`.
double next_multiple(double now, double interval);

// Runs every due timed action at `now`.
void drain_timed_actions(double now);

// One socket occurrence of the Networking event, from its event map.
void route_network_event(const Value& event);

// A saved window side that does not fit the display, or is not positive,
// falls back; a display of 0 is one that could not be measured.
double fitted_window_side(double saved, double display, double fallback);
// The window's saved size from settings.ini when its setting asks for it.
void adjust_window_settings(ZBObjectBase* main);

// 1000 to 1999 lists and maps that are never freed, so later handles start
// at an offset that differs from run to run.
void reserve_handles(ZBObjectBase* main);

// The main object's alarms, each with the main object as `main`.
void layout_pass(ZBObjectBase* main);
void delete_leftovers();
void warn_under_wine();
void place_window(ZBObjectBase* main);

// The main object's user events 0, 2 and 3 and its Game End event.
void rebuild_deck_pictures(ZBObjectBase* main);
void soft_reset();
void shutdown_request();
void game_end(ZBObjectBase* main);

// One answer of the Dialog event, from its map. A waiting request names
// its target map by handle and by the map's serial ("object_serial").
void dialog_answer(const Value& event, ZBObjectBase* main);

// One System event of the main object: a file dropped on the window.
void file_dropped(const Value& event);

// One callback of the native support library, from the Social event's map;
// `main` is the main object.
void native_callback(const Value& event, ZBObjectBase* main);
// How the main object calls the native support library; tests swap it and
// get the previous one back.
using NativeCall = Value (*)(const char* name, std::initializer_list<Value> arguments);
NativeCall replace_native_call(NativeCall call);

}  // namespace main_object
