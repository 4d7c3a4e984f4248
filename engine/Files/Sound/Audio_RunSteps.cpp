// The audio system's part in the shell's steps: start-up and the sounds of
// the default group, the per-frame tick, stopping every sound when a game
// ends, and a shutdown that stops the device's thread while the records it
// mixes still exist.
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Diredi/Diredi_Format.h"
#include "engine/Files/Diredi/Diredi_LoadGame.h"
#include "engine/Files/Sound/Audio_Main.h"
#include "engine/Files/Sound/Audio_Voice.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_Devices.h"
#include "engine/Services/Services_RunSteps.h"

namespace {

void prepare_audio() {
    g_AudioNoAudio = !GetCommandLineSettings().audioEnabled;
    g_AudioAvailable = GetGameOptions().has(OPTION_AUDIO);
    Audio_Init();
}

// Streams are serviced here too when no streaming thread could start.
void audio_tick() {
    Audio_Tick();
    AudioPollStreams();
}

void stop_all_sounds() { AudioStopAll(true); }

// A restarted game opens the library again from nothing.
void shutdown_audio() {
    AudioSystemReset();
    CloseAudioLibrary();
}

const RunStepAction PREPARE_AUDIO(RunStep::PrepareAudio, prepare_audio);
const RunStepAction PREPARE_SOUNDS(RunStep::AudioPrepareSounds, AudioPrepareSounds);
const RunStepAction AUDIO_TICK(RunStep::Audio_Tick, audio_tick);
const RunStepAction STOP_ALL_SOUNDS(RunStep::StopAllSounds, stop_all_sounds);
const RunStepAction SHUTDOWN_AUDIO(RunStep::ShutdownAudio, shutdown_audio);

}  // namespace
