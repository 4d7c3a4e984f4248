#pragma once
// The event, alarm, collector, game-speed, release-mode and posted-event
// built-ins (handlers named F_<built-in name>).

#include "engine/Files/Code/Code_Builtin.h"

void RegisterMiscBuiltins(BuiltinRegistrar reg);

void F_gc_collect(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_gc_enable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_gc_is_enabled(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_gc_get_stats(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_gc_target_frame_time(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_gc_get_target_frame_time(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_vsl_release_mode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_debug_event(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_extension_get_string(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_event_perform_async(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_event_user(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_event_perform(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_event_perform_object(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_event_inherited(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_alarm_get(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_alarm_set(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_game_set_speed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_game_get_speed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The direct entry of event_user: self's user event n (Other 10 + n).
void EventUserDirect(CInstance* self, CInstance* other, int32_t n);

void F_clipboard_has_text(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_clipboard_get_text(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_clipboard_set_text(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_handle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_device(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
