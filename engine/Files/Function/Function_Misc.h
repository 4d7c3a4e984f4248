#pragma once
// The collector, release-mode and posted-event built-ins (handlers named
// F_<built-in name>).

#include "engine/Files/Code/Code_Builtin.h"

void RegisterMiscBuiltins(BuiltinRegistrar reg);

void F_gc_collect(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_gc_enable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_gc_is_enabled(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_gc_get_stats(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_gc_target_frame_time(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_gc_get_target_frame_time(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_vsl_release_mode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_event_perform_async(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
