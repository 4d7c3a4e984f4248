// The audio built-ins along the road a button's sound command takes: make a
// stream from a file, play it, set gain and pitch, ask whether it plays,
// stop it, destroy it; short argument lists and "-noaudio" leave results
// undefined.
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Sound/Audio_Builtins.h"
#include "engine/Files/Sound/Audio_Ogg.h"
#include "engine/Files/Sound/Audio_Voice.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Files/Sound/ZODevaZU/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::map<std::string, TRoutine>& Handlers() {
    static std::map<std::string, TRoutine> handlers;
    return handlers;
}

void Capture(const char* name, TRoutine handler, int, bool) { Handlers()[name] = handler; }

class AudioBuiltinsTest : public AudioContextTest {
protected:
    void SetUp() override {
        AudioContextTest::SetUp();
        RegisterAudioBuiltins(Capture);
        g_AudioAvailable = true;
        g_OggPollingMode = true;
        Audio_CreateSources(8);
        m_folder = fs::temp_directory_path() / ("kovla_audio_builtins_" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        SandboxPlaces places;
        places.workingFolder = places.gameDataFolder = places.gameFolder = places.saveArea = m_folder.string();
        SetSandboxPlaces(places);
    }
    void TearDown() override {
        AudioSystemReset();
        g_OggPollingMode = false;
        ResetSandboxPlaces();
        fs::remove_all(m_folder);
        AudioContextTest::TearDown();
    }
    RValue Call(const char* name, std::vector<RValue> args) {
        TRoutine handler = Handlers().at(name);
        RValue result = MakeUndefined();
        handler(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        for (RValue& a : args) FreeValue(&a);
        return result;
    }
    double Number(const char* name, std::vector<RValue> args) {
        RValue r = Call(name, std::move(args));
        EXPECT_EQ(KindOf(r), VALUE_REAL) << name;
        return r.real;
    }
    static RValue Text(const char* text) {
        RValue v = MakeUndefined();
        SetStringValue(&v, text);
        return v;
    }
    fs::path m_folder;
};

TEST_F(AudioBuiltinsTest, AButtonsSoundRoadFromStreamToDestroy) {
    // The stream's file is only opened by the worker, so any bytes do here.
    std::ofstream(m_folder / "ding.ogg") << "not decoded in this test";
    int32_t stream = static_cast<int32_t>(Number("audio_create_stream", {Text("ding.ogg")}));
    EXPECT_EQ(stream, 300000);
    EXPECT_EQ(Number("audio_create_stream", {Text("missing.ogg")}), -1);
    int32_t voice = static_cast<int32_t>(Number("audio_play_sound", {MakeReal(stream), MakeReal(10), MakeReal(0)}));
    EXPECT_EQ(voice, 400001);
    Call("audio_sound_gain", {MakeReal(voice), MakeReal(0.25), MakeReal(0)});
    Call("audio_sound_pitch", {MakeReal(voice), MakeReal(1000)});
    Call("audio_sound_gain", {MakeReal(stream), MakeReal(0.5), MakeReal(0)});
    EXPECT_DOUBLE_EQ(Number("audio_sound_get_gain", {MakeReal(voice)}), 0.25);
    EXPECT_DOUBLE_EQ(Number("audio_sound_get_pitch", {MakeReal(voice)}), 256.0);
    EXPECT_DOUBLE_EQ(Number("audio_sound_get_gain", {MakeReal(stream)}), 0.5);
    EXPECT_EQ(Number("audio_is_playing", {MakeReal(voice)}), 1);
    EXPECT_EQ(Number("audio_is_playing", {MakeReal(stream)}), 1);
    EXPECT_EQ(Number("audio_get_type", {MakeReal(stream)}), 1);
    EXPECT_EQ(Number("audio_exists", {MakeReal(stream)}), 1);
    Call("audio_stop_sound", {MakeReal(voice)});
    EXPECT_EQ(Number("audio_is_playing", {MakeReal(voice)}), 0);
    EXPECT_EQ(Number("audio_destroy_stream", {MakeReal(stream)}), 1);
    EXPECT_EQ(Number("audio_destroy_stream", {MakeReal(5)}), -1);
    Call("audio_stop_all", {});
    RValue name = Call("audio_get_name", {MakeReal(stream)});
    EXPECT_STREQ(ArgString(&name, 0), "<undefined>");
    FreeValue(&name);
    EXPECT_EQ(Number("audio_system", {}), 1);
}

TEST_F(AudioBuiltinsTest, ShortArgumentListsAndNoAudioLeaveTheResultUndefined) {
    for (const char* name : {"audio_play_sound", "audio_is_playing", "audio_create_stream", "audio_sound_length"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(KindOf(Call(name, {})), VALUE_UNDEFINED);
    }
    g_AudioNoAudio = true;
    EXPECT_EQ(KindOf(Call("audio_is_playing", {MakeReal(0)})), VALUE_UNDEFINED);
    EXPECT_EQ(KindOf(Call("audio_system", {})), VALUE_UNDEFINED);
    EXPECT_EQ(Number("audio_sound_is_playable", {MakeReal(0)}), 0);
    EXPECT_EQ(Number("audio_system_is_available", {}), 1);
}

}
