// Audio groups: names from the group chunk, a group file loaded on its
// thread with its progress, sounds of an unloaded group refused, unloading
// that waits for the group's voices, and refused or damaged loads.
#include "engine/Files/Sound/Audio_Group.h"
#include "engine/Files/Sound/Audio_Voice.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Files/Sound/ZODevaZU/SoundTestSupport.h"
#include "host/clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void Put(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// RIFF WAVE, 16-bit mono at 48 kHz, 480 frames.
std::vector<uint8_t> Wave() {
    std::vector<uint8_t> w;
    auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
    tag("RIFF");
    Put(w, 4 + 24 + 8 + 960);
    tag("WAVE");
    tag("fmt ");
    Put(w, 16);
    Put(w, 1 | (1u << 16));
    Put(w, 48000);
    Put(w, 96000);
    Put(w, 2 | (16u << 16));
    tag("data");
    Put(w, 960);
    w.resize(w.size() + 960, 0x10);
    return w;
}

class AudioGroupTest : public AudioContextTest {
protected:
    void SetUp() override {
        AudioContextTest::SetUp();
        g_AudioAvailable = true;
        Audio_CreateSources(8);
        m_folder = fs::temp_directory_path() / ("kovla_audio_groups_" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        SandboxPlaces places;
        places.workingFolder = places.gameDataFolder = places.gameFolder = places.saveArea = m_folder.string();
        SetSandboxPlaces(places);
        // Game data: groups "main", "music", "empty"; sounds 0 (group 0) and 1 (group 1).
        std::vector<uint8_t>& d = m_data;
        Put(d, 0);
        uint32_t names[3];
        for (int i = 0; i < 3; ++i) {
            names[i] = static_cast<uint32_t>(d.size());
            const char* n = i == 0 ? "main" : i == 1 ? "music"
                                                     : "empty";
            d.insert(d.end(), n, n + std::strlen(n) + 1);
        }
        uint32_t groupEntries[3];
        for (int i = 0; i < 3; ++i) groupEntries[i] = static_cast<uint32_t>(d.size()), Put(d, names[i]);
        m_agrp = static_cast<uint32_t>(d.size());
        Put(d, 3);
        for (uint32_t e : groupEntries) Put(d, e);
        uint32_t soundEntries[2];
        for (int i = 0; i < 2; ++i) {
            soundEntries[i] = static_cast<uint32_t>(d.size());
            for (uint32_t v : {names[i], 0u, 0u, 0u, 0u, 0x3F800000u, 0u, static_cast<uint32_t>(i), 0u}) Put(d, v);
        }
        m_sond = static_cast<uint32_t>(d.size());
        Put(d, 2);
        for (uint32_t e : soundEntries) Put(d, e);
        m_audo = static_cast<uint32_t>(d.size());
        std::vector<uint8_t> wave = Wave();
        Put(d, 1);
        Put(d, m_audo + 8);
        Put(d, static_cast<uint32_t>(wave.size()));
        d.insert(d.end(), wave.begin(), wave.end());
        ASSERT_TRUE(AudioGroup_Load(d.data(), static_cast<uint32_t>(d.size()), m_agrp));
        ASSERT_TRUE(Audio_Load(d.data(), static_cast<uint32_t>(d.size()), m_sond));
        ASSERT_TRUE(Audio_WAVs(d.data(), static_cast<uint32_t>(d.size()), m_audo, 0));
        AudioPrepareSounds();
    }
    void TearDown() override {
        AudioSystemReset();
        ResetSandboxPlaces();
        fs::remove_all(m_folder);
        AudioContextTest::TearDown();
    }
    // "audiogroup1.dat": eight unread bytes, then the AUDO chunk; offsets count from the file's start.
    void WriteGroupFile(const char* tag) {
        std::vector<uint8_t> f(8, 0);
        f.insert(f.end(), tag, tag + 4);
        std::vector<uint8_t> wave = Wave();
        Put(f, 4 + 4 + 4 + static_cast<uint32_t>(wave.size()));
        Put(f, 1);
        Put(f, 24);
        Put(f, static_cast<uint32_t>(wave.size()));
        f.insert(f.end(), wave.begin(), wave.end());
        std::ofstream(m_folder / "audiogroup1.dat", std::ios::binary).write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    }
    void TickUntilLoaded() {
        int64_t deadline = host::monotonic_us() + 10000000;
        while (!AudioGroups::IsLoaded(1) && host::monotonic_us() < deadline) {
            Audio_Tick();
            host::sleep_us(1000);
        }
    }
    fs::path m_folder;
    std::vector<uint8_t> m_data;
    uint32_t m_agrp = 0, m_sond = 0, m_audo = 0;
};

TEST_F(AudioGroupTest, AGroupLoadsOnItsThreadAndUnloadsOnceItsVoicesAreGone) {
    EXPECT_EQ(AudioGroups::Count(), 3);
    EXPECT_STREQ(AudioGroups::GetName(1), "music");
    EXPECT_STREQ(AudioGroups::GetName(7), "<undefined>");
    EXPECT_EQ(g_Sounds[1]->audioGroup, 1);
    EXPECT_GT(g_Sounds[0]->libraryBuffer, 0);
    EXPECT_EQ(g_Sounds[1]->embeddedData, nullptr);
    EXPECT_EQ(AudioGroups::GetLoadProgress(0), 100.0);
    EXPECT_EQ(AudioGroups::GetLoadProgress(1), 0.0);

    EXPECT_EQ(AudioPlaySimple(1, 1.0f, 0), -1);
    EXPECT_NE(debug.text.find("music: Audio Group 1 is not loaded\n"), std::string::npos);

    WriteGroupFile("AUDO");
    EXPECT_FALSE(AudioGroups::Load(0));
    EXPECT_FALSE(AudioGroups::Load(2));  // no sounds
    ASSERT_TRUE(AudioGroups::Load(1));
    EXPECT_FALSE(AudioGroups::Load(1));
    EXPECT_NE(debug.text.find("Audio group 1 -> Loading...\n"), std::string::npos);
    TickUntilLoaded();
    ASSERT_TRUE(AudioGroups::IsLoaded(1));
    EXPECT_NE(debug.text.find("Audio group 1 -> Loaded\n"), std::string::npos);
    EXPECT_EQ(AudioGroups::GetLoadProgress(1), 100.0);
    EXPECT_GT(g_Sounds[1]->libraryBuffer, 0);

    int32_t voiceId = AudioPlaySimple(1, 1.0f, 1);
    ASSERT_GE(voiceId, 400001);
    ASSERT_TRUE(AudioGroups::Unload(1));
    EXPECT_FALSE(AudioGroups::IsLoaded(1));
    Audio_Tick();
    EXPECT_EQ(AudioGroups::Get(1)->state, 3);  // its voice is still fading out
    for (int i = 0; i < 3; ++i) Audio_Tick();
    EXPECT_EQ(AudioGroups::Get(1)->state, 0);
    EXPECT_NE(debug.text.find("Audio group 1 -> Unloaded\n"), std::string::npos);
    EXPECT_EQ(g_Sounds[1]->libraryBuffer, -1);
    EXPECT_FALSE(AudioGroups::Unload(1));

    // And again: the record's thread serves the next load.
    ASSERT_TRUE(AudioGroups::Load(1));
    TickUntilLoaded();
    EXPECT_TRUE(AudioGroups::IsLoaded(1));
}

TEST_F(AudioGroupTest, AMissingOrDamagedGroupFileLeavesTheGroupUnloaded) {
    struct Case {
        const char* what;
        const char* tag;  // null: no file
        const char* message;
    } cases[] = {
        {"missing", nullptr, "Failed to load audiogroup1.dat\n"},
        {"wrong tag", "FORM", "Format error loading audiogroup1.dat\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(m_folder / "audiogroup1.dat");
        if (c.tag != nullptr) WriteGroupFile(c.tag);
        debug.text.clear();
        EXPECT_FALSE(AudioGroups::Load(1));
        EXPECT_NE(debug.text.find(c.message), std::string::npos) << debug.text;
        EXPECT_EQ(AudioGroups::Get(1)->state, 0);
    }
    // A chunk length past the end of the file.
    std::vector<uint8_t> f(8, 0);
    f.insert(f.end(), {'A', 'U', 'D', 'O'});
    Put(f, 0x7FFFFFF0u);
    std::ofstream(m_folder / "audiogroup1.dat", std::ios::binary).write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    EXPECT_FALSE(AudioGroups::Load(1));
}

}
