// Speaker layouts and the panning table each device gets when it opens.
#include "engine/Files/Sound/ZODevaZU/SoundTestSupport.h"

#include <cmath>

namespace {

class Panning : public ::testing::Test {
protected:
    void SetUp() override {
        m_old = g_DebugConsole;
        g_DebugConsole = &debug;
    }
    void TearDown() override {
        SetSpeakerLayoutForTesting("");
        g_DebugConsole = m_old;
    }
    ALCdevice_struct Device(int32_t format) {
        ALCdevice_struct d;
        d.format = format;
        InitPanning(&d);
        return d;
    }
    TextConsole debug;
    tagIConsole* m_old = nullptr;
};

TEST_F(Panning, StereoTableFollowsTheDirection) {
    ALCdevice_struct d = Device(AL_FORMAT_STEREO16);
    EXPECT_EQ(d.outputChannels, 2);
    struct Case {
        int32_t index;
        float left, right;
    };
    const float h = std::cos(3.14159265f / 4);
    const Case cases[] = {{0, h, h}, {128, 0.0f, 1.0f}, {384, 1.0f, 0.0f}, {256, h, h}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_NEAR(d.panning[c.index][FRONT_LEFT], c.left, 1e-6);
        EXPECT_NEAR(d.panning[c.index][FRONT_RIGHT], c.right, 1e-6);
    }
}

TEST_F(Panning, SurroundKeepsTheLowFrequencyChannelOut) {
    for (int32_t format : {AL_FORMAT_51CHN16, AL_FORMAT_71CHN32}) {
        SCOPED_TRACE(format);
        ALCdevice_struct d = Device(format);
        EXPECT_EQ(d.speakerOrder[0], FRONT_LEFT);
        EXPECT_EQ(d.speakerOrder[3], LFE);
        for (int32_t c = 0; c < MAXCHANNELS; ++c) EXPECT_NEAR(d.panning[0][c], c == FRONT_CENTER ? 1.0f : 0.0f, 1e-6) << c;
        float sum = 0;
        for (int32_t p = 0; p < LUT_NUM; ++p) sum += d.panning[p][LFE];
        EXPECT_EQ(sum, 0.0f);
        // Straight back lies between the back speakers, evenly.
        EXPECT_NEAR(d.panning[256][BACK_LEFT], d.panning[256][BACK_RIGHT], 1e-5);
        EXPECT_GT(d.panning[256][BACK_LEFT], 0.5f);
    }
    ALCdevice_struct mono = Device(AL_FORMAT_MONO16);
    EXPECT_EQ(mono.outputChannels, 1);
    for (int32_t p = 0; p < LUT_NUM; ++p) ASSERT_EQ(mono.panning[p][FRONT_CENTER], 1.0f);
}

TEST_F(Panning, LayoutOptionMovesSpeakersAndReportsBadPieces) {
    SetSpeakerLayoutForTesting("fl = -45,,fr=45");
    ALCdevice_struct d = Device(AL_FORMAT_STEREO16);
    // 45 degrees right is now the right speaker alone.
    EXPECT_NEAR(d.panning[64][FRONT_RIGHT], 1.0f, 1e-6);
    EXPECT_NEAR(d.panning[64][FRONT_LEFT], 0.0f, 1e-6);
    EXPECT_EQ(debug.text, "");

    SetSpeakerLayoutForTesting("fl=200, middle=3, fr");
    d = Device(AL_FORMAT_STEREO16);
    EXPECT_EQ(debug.text, "Invalid angle for speaker \"fl\": 200\nUnknown speaker for layout: \"middle\"\n");
    EXPECT_NEAR(d.panning[384][FRONT_LEFT], 1.0f, 1e-6);
}

}
