// The shell's audio steps: "-noaudio" opens nothing, the data file's audio
// option decides whether sources exist, and shutdown closes the library so
// that a restarted game opens it again.
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Diredi/Diredi_Format.h"
#include "engine/Files/Sound/Audio_Main.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_AL.h"
#include "engine/Services/Services_RunSteps.h"

#include "engine/Files/Diredi/DataFileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

void run_step(RunStep step) {
    RunStepFunction action = RunStepActionOf(step);
    ASSERT_NE(action, nullptr) << RunStepName(step);
    action();
}

class AudioRunStepsTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        if (driver != nullptr) m_driver = driver;
        // No sound card here: the library falls back to its null device.
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    }
    void TearDown() override {
        run_step(RunStep::ShutdownAudio);
        if (m_driver) setenv("SDL_AUDIODRIVER", m_driver->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
        LoaderTest::TearDown();
    }
    std::optional<std::string> m_driver;
};

TEST_F(AudioRunStepsTest, StartUpFollowsTheSwitchAndTheOptionAndShutdownClosesForARestart) {
    struct Case {
        const char* name;
        bool noAudio;
        bool audioOption;
        bool opens;
        bool available;
    };
    const Case cases[] = {
        {"-noaudio", true, true, false, false},
        {"audio option clear", false, false, true, false},
        {"audio option set", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mkdatawin::GameDescription game = test_game();
        if (!c.audioOption) game.optionFlags &= ~(uint64_t{1} << OPTION_AUDIO);
        const std::string image = mkdatawin::write_data_win(game);
        Code_Load(image.data(), image.size());
        ASSERT_TRUE(LoadGameData());
        // Twice: the second pass is a restarted game.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            GetCommandLineSettings().audioEnabled = !c.noAudio;
            run_step(RunStep::PrepareAudio);
            EXPECT_EQ(alcGetCurrentContext() != nullptr, c.opens);
            EXPECT_EQ(AudioSystemAvailable(), c.available ? 1 : 0);
            EXPECT_EQ(g_AudioSources.size(), c.available ? 128u : 0u);
            run_step(RunStep::AudioPrepareSounds);
            run_step(RunStep::Audio_Tick);
            EXPECT_EQ(g_AudioFirstTickTime != 0, c.available) << "the tick runs only with audio on";
            run_step(RunStep::StopAllSounds);
            run_step(RunStep::ShutdownAudio);
            EXPECT_EQ(alcGetCurrentContext(), nullptr);
            EXPECT_TRUE(g_AudioSources.empty());
        }
        FreeGameData();
    }
}

}  // namespace
