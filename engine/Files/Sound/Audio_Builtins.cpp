// The script face of sounds, voices and streams. Under "-noaudio" a handler
// returns at once and leaves its result undefined, except where noted. A
// call with fewer arguments than a handler reads does nothing: the call
// gate passes the caller's own count.
#include "engine/Files/Sound/Audio_Builtins.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Sound/Audio_Emitter.h"
#include "engine/Files/Sound/Audio_Group.h"
#include "engine/Files/Sound/Audio_Voice.h"

namespace {

bool Skip(int argc, int needed) { return g_AudioNoAudio || argc < needed; }

RValue Flag(bool on) { return MakeReal(on ? 1.0 : 0.0); }

void F_audio_system(RValue& result, CInstance*, CInstance*, int argc, RValue*) {
    if (!Skip(argc, 0)) result = MakeReal(AudioSystemAvailable());
}

void F_audio_system_is_available(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(1.0); }

void F_audio_play_sound(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (Skip(argc, 3)) return;
    result = MakeReal(AudioPlaySimple(ArgInt32(args, 0), static_cast<float>(ArgReal(args, 1)), ArgInt32(args, 2)));
}

void F_audio_stop_sound(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) AudioStopSound(ArgInt32(args, 0));
}

void F_audio_pause_sound(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) AudioPauseSound(ArgInt32(args, 0));
}

void F_audio_resume_sound(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) AudioResumeSound(ArgInt32(args, 0));
}

void F_audio_pause_all(RValue&, CInstance*, CInstance*, int argc, RValue*) {
    if (!Skip(argc, 0)) AudioPauseAll();
}

void F_audio_resume_all(RValue&, CInstance*, CInstance*, int argc, RValue*) {
    if (!Skip(argc, 0)) AudioResumeAll();
}

void F_audio_is_playing(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = Flag(AudioIsPlaying(ArgInt32(args, 0)));
}

void F_audio_is_paused(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = Flag(AudioIsPaused(ArgInt32(args, 0)));
}

void F_audio_exists(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = Flag(AudioExists(ArgInt32(args, 0)));
}

// Answers 0 under "-noaudio" instead of leaving the result undefined.
void F_audio_sound_is_playable(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc >= 1) result = Flag(AudioExists(ArgInt32(args, 0)));
}

void F_audio_get_type(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = MakeReal(AudioGetType(ArgInt32(args, 0)));
}

void F_audio_channel_num(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) AudioSetChannelCount(ArgInt32(args, 0));
}

void F_audio_sound_gain(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 3)) AudioSoundSetGain(ArgInt32(args, 0), ArgFloat(args, 1), ArgInt32(args, 2));
}

void F_audio_sound_pitch(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 2)) AudioSoundSetPitch(ArgInt32(args, 0), ArgFloat(args, 1));
}

void F_audio_stop_all(RValue&, CInstance*, CInstance*, int argc, RValue*) {
    if (!Skip(argc, 0)) AudioStopAll(false);
}

void F_audio_sound_length(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = MakeReal(AudioSoundLength(ArgInt32(args, 0)));
}

void F_audio_sound_get_gain(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = MakeReal(AudioSoundGetGain(ArgInt32(args, 0)));
}

void F_audio_sound_get_pitch(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = MakeReal(AudioSoundGetPitch(ArgInt32(args, 0)));
}

void F_audio_get_name(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) SetStringValue(&result, AudioGetSoundName(ArgInt32(args, 0)));
}

void F_audio_sound_set_track_position(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 2)) AudioSetTrackPosition(ArgInt32(args, 0), ArgFloat(args, 1));
}

void F_audio_sound_get_track_position(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = MakeReal(Audio_GetTrackPos(ArgInt32(args, 0)));
}

void F_audio_sound_get_listener_mask(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = MakeReal(AudioSoundGetListenerMask(ArgInt32(args, 0)));
}

void F_audio_sound_set_listener_mask(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 2)) AudioSoundSetListenerMask(ArgInt32(args, 0), ArgInt32(args, 1));
}

void F_audio_create_stream(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = MakeReal(AudioCreateStream(ArgString(args, 0)));
}

void F_audio_destroy_stream(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = MakeReal(AudioDestroyStream(ArgInt32(args, 0)));
}


float R(RValue* args, int i) { return static_cast<float>(ArgReal(args, i)); }

void F_audio_listener_position(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 3)) AudioListenerSetPosition(0, R(args, 0), R(args, 1), R(args, 2));
}

void F_audio_listener_velocity(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 3)) AudioListenerSetVelocity(0, R(args, 0), R(args, 1), R(args, 2));
}

void F_audio_listener_orientation(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 6))
        AudioListenerSetOrientation(0, R(args, 0), R(args, 1), R(args, 2), R(args, 3), R(args, 4), R(args, 5));
}

void F_audio_listener_set_position(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 4)) AudioListenerSetPosition(ArgInt32(args, 0), R(args, 1), R(args, 2), R(args, 3));
}

void F_audio_listener_set_velocity(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 4)) AudioListenerSetVelocity(ArgInt32(args, 0), R(args, 1), R(args, 2), R(args, 3));
}

void F_audio_listener_set_orientation(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 7))
        AudioListenerSetOrientation(ArgInt32(args, 0), R(args, 1), R(args, 2), R(args, 3), R(args, 4), R(args, 5),
                                    R(args, 6));
}

void F_audio_master_gain(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) AudioSetMasterGain(0, R(args, 0));
}

void F_audio_get_master_gain(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = MakeReal(AudioGetMasterGain(ArgInt32(args, 0)));
}

void F_audio_get_listener_count(RValue& result, CInstance*, CInstance*, int argc, RValue*) {
    if (!Skip(argc, 0)) result = MakeReal(AudioGetListenerCount());
}

void F_audio_get_listener_mask(RValue& result, CInstance*, CInstance*, int argc, RValue*) {
    if (!Skip(argc, 0)) result = MakeReal(AudioGetListenerMask());
}

void F_audio_set_listener_mask(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) AudioSetListenerMask(ArgInt32(args, 0));
}

void F_audio_falloff_set_model(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) AudioSetFalloffModel(ArgInt32(args, 0));
}

void F_audio_emitter_create(RValue& result, CInstance*, CInstance*, int argc, RValue*) {
    if (!Skip(argc, 0)) result = MakeReal(AudioEmitterCreate());
}

void F_audio_emitter_free(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) AudioEmitterStopSounds(ArgInt32(args, 0));
}

void F_audio_emitter_exists(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = Flag(AudioEmitterExists(ArgInt32(args, 0)));
}

void F_audio_emitter_position(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 4)) AudioEmitterSetPosition(ArgInt32(args, 0), R(args, 1), R(args, 2), R(args, 3));
}

void F_audio_emitter_velocity(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 4)) AudioEmitterSetVelocity(ArgInt32(args, 0), R(args, 1), R(args, 2), R(args, 3));
}

void F_audio_emitter_gain(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 2)) AudioEmitterSetGain(ArgInt32(args, 0), R(args, 1));
}

void F_audio_emitter_pitch(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 2)) AudioEmitterSetPitch(ArgInt32(args, 0), R(args, 1));
}

void F_audio_emitter_falloff(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 4)) AudioEmitterSetFalloff(ArgInt32(args, 0), R(args, 1), R(args, 2), R(args, 3));
}

void F_audio_emitter_set_listener_mask(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 2)) AudioEmitterSetListenerMask(ArgInt32(args, 0), ArgInt32(args, 1));
}

void F_audio_emitter_get_listener_mask(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = MakeReal(AudioEmitterGetListenerMask(ArgInt32(args, 0)));
}

void F_audio_emitter_get_gain(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = MakeReal(AudioEmitterGetGain(ArgInt32(args, 0)));
}

void F_audio_emitter_get_pitch(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = MakeReal(AudioEmitterGetPitch(ArgInt32(args, 0)));
}

template <bool VELOCITY, int AXIS>
void F_audio_emitter_get(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (Skip(argc, 1)) return;
    float v[3];
    if (VELOCITY) AudioEmitterGetVelocity(ArgInt32(args, 0), v);
    else AudioEmitterGetPosition(ArgInt32(args, 0), v);
    result = MakeReal(v[AXIS]);
}

void F_audio_play_sound_on(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (Skip(argc, 4)) return;
    result = MakeReal(Audio_PlaySound(ArgInt32(args, 0), ArgInt32(args, 1), ArgInt32(args, 2), R(args, 3)));
}

void F_audio_play_sound_at(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (Skip(argc, 9)) return;
    result = MakeReal(AudioPlaySoundAt(ArgInt32(args, 0), R(args, 1), R(args, 2), R(args, 3), R(args, 4), R(args, 5),
                                       R(args, 6), ArgInt32(args, 7), R(args, 8)));
}


void F_audio_group_load(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = Flag(AudioGroups::Load(ArgInt32(args, 0)));
}

void F_audio_group_unload(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = Flag(AudioGroups::Unload(ArgInt32(args, 0)));
}

void F_audio_group_is_loaded(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = Flag(AudioGroups::IsLoaded(ArgInt32(args, 0)));
}

void F_audio_group_load_progress(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) result = MakeReal(AudioGroups::GetLoadProgress(ArgInt32(args, 0)));
}

void F_audio_group_name(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) SetStringValue(&result, AudioGroups::GetName(ArgInt32(args, 0)));
}

void F_audio_group_stop_all(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 1)) AudioGroupStopAll(ArgInt32(args, 0));
}

void F_audio_group_set_gain(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!Skip(argc, 3)) AudioGroupSetGain(ArgInt32(args, 0), ArgFloat(args, 1), ArgInt32(args, 2));
}

}

void RegisterAudioBuiltins(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"audio_system", F_audio_system, 0},
        {"audio_play_sound", F_audio_play_sound, 3},
        {"audio_stop_sound", F_audio_stop_sound, 1},
        {"audio_pause_sound", F_audio_pause_sound, 1},
        {"audio_resume_sound", F_audio_resume_sound, 1},
        {"audio_pause_all", F_audio_pause_all, 0},
        {"audio_resume_all", F_audio_resume_all, 0},
        {"audio_is_playing", F_audio_is_playing, 1},
        {"audio_is_paused", F_audio_is_paused, 1},
        {"audio_exists", F_audio_exists, 1},
        {"audio_system_is_available", F_audio_system_is_available, 0},
        {"audio_sound_is_playable", F_audio_sound_is_playable, 1},
        {"audio_get_type", F_audio_get_type, 1},
        {"audio_channel_num", F_audio_channel_num, 1},
        {"audio_sound_gain", F_audio_sound_gain, 3},
        {"audio_sound_pitch", F_audio_sound_pitch, 2},
        {"audio_stop_all", F_audio_stop_all, 0},
        {"audio_sound_length", F_audio_sound_length, 1},
        {"audio_sound_get_gain", F_audio_sound_get_gain, 1},
        {"audio_sound_get_pitch", F_audio_sound_get_pitch, 1},
        {"audio_get_name", F_audio_get_name, 1},
        {"audio_sound_set_track_position", F_audio_sound_set_track_position, 2},
        {"audio_sound_get_track_position", F_audio_sound_get_track_position, 1},
        {"audio_sound_get_listener_mask", F_audio_sound_get_listener_mask, 1},
        {"audio_sound_set_listener_mask", F_audio_sound_set_listener_mask, 2},
        {"audio_create_stream", F_audio_create_stream, 1},
        {"audio_destroy_stream", F_audio_destroy_stream, 1},
        {"audio_listener_position", F_audio_listener_position, 3},
        {"audio_listener_velocity", F_audio_listener_velocity, 3},
        {"audio_listener_orientation", F_audio_listener_orientation, 6},
        {"audio_emitter_position", F_audio_emitter_position, 4},
        {"audio_emitter_velocity", F_audio_emitter_velocity, 4},
        {"audio_emitter_create", F_audio_emitter_create, 0},
        {"audio_emitter_free", F_audio_emitter_free, 1},
        {"audio_play_sound_on", F_audio_play_sound_on, 4},
        {"audio_play_sound_at", F_audio_play_sound_at, 9},
        {"audio_falloff_set_model", F_audio_falloff_set_model, 1},
        {"audio_master_gain", F_audio_master_gain, 1},
        {"audio_emitter_exists", F_audio_emitter_exists, 1},
        {"audio_emitter_gain", F_audio_emitter_gain, 2},
        {"audio_emitter_pitch", F_audio_emitter_pitch, 2},
        {"audio_emitter_falloff", F_audio_emitter_falloff, 4},
        {"audio_emitter_get_gain", F_audio_emitter_get_gain, 1},
        {"audio_emitter_get_pitch", F_audio_emitter_get_pitch, 1},
        {"audio_emitter_get_x", F_audio_emitter_get<false, 0>, 1},
        {"audio_emitter_get_y", F_audio_emitter_get<false, 1>, 1},
        {"audio_emitter_get_z", F_audio_emitter_get<false, 2>, 1},
        {"audio_emitter_get_vx", F_audio_emitter_get<true, 0>, 1},
        {"audio_emitter_get_vy", F_audio_emitter_get<true, 1>, 1},
        {"audio_emitter_get_vz", F_audio_emitter_get<true, 2>, 1},
        {"audio_listener_set_position", F_audio_listener_set_position, 4},
        {"audio_listener_set_velocity", F_audio_listener_set_velocity, 4},
        {"audio_listener_set_orientation", F_audio_listener_set_orientation, 7},
        {"audio_get_master_gain", F_audio_get_master_gain, 1},
        {"audio_emitter_get_listener_mask", F_audio_emitter_get_listener_mask, 1},
        {"audio_emitter_set_listener_mask", F_audio_emitter_set_listener_mask, 2},
        {"audio_get_listener_mask", F_audio_get_listener_mask, 0},
        {"audio_set_listener_mask", F_audio_set_listener_mask, 1},
        {"audio_get_listener_count", F_audio_get_listener_count, 0},
        {"audio_group_load", F_audio_group_load, 1},
        {"audio_group_unload", F_audio_group_unload, 1},
        {"audio_group_is_loaded", F_audio_group_is_loaded, 1},
        {"audio_group_load_progress", F_audio_group_load_progress, 1},
        {"audio_group_name", F_audio_group_name, 1},
        {"audio_group_stop_all", F_audio_group_stop_all, 1},
        {"audio_group_set_gain", F_audio_group_set_gain, 3},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea AUDIO_AREA(RegisterAudioBuiltins);
