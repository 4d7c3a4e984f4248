// The window and drop functions against a real SDL window (the offscreen
// driver), with the engine's event callbacks replaced by a recorder.
#include "native/exports.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Posted {
    int32_t subtype;
    std::map<std::string, std::string> texts;
};
std::vector<std::map<std::string, std::string>> g_maps;
std::vector<Posted> g_posted;

int32_t record_map(int32_t count, ...) {
    std::map<std::string, std::string> map;
    va_list list;
    va_start(list, count);
    for (int32_t i = 0; i < count; ++i) {
        const char* key = va_arg(list, const char*);
        const double number = va_arg(list, double);
        const char* text = va_arg(list, const char*);
        map[key] = text != nullptr ? text : std::to_string(number);
    }
    va_end(list);
    g_maps.push_back(map);
    return static_cast<int32_t>(g_maps.size() - 1);
}

void record_post(int32_t map, int32_t subtype) { g_posted.push_back({subtype, g_maps[static_cast<size_t>(map)]}); }

class WindowAndDropsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_window = SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        RegisterCallbacks(reinterpret_cast<void*>(&record_post), reinterpret_cast<void*>(&record_map), nullptr,
                          nullptr);
        g_posted.clear();
        g_maps.clear();
    }
    void TearDown() override {
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* m_window = nullptr;
};

void drop(const char* file) {
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.file = SDL_strdup(file);
    SDL_PushEvent(&event);
    SDL_PumpEvents();
    SDL_Event taken;
    while (SDL_PollEvent(&taken))
        if (taken.type == SDL_DROPFILE) SDL_free(taken.drop.file);
}

TEST_F(WindowAndDropsTest, HandlesAreCheckedAgainstSdlsWindows) {
    int bogus = 0;
    EXPECT_EQ(set_HWND(reinterpret_cast<const char*>(&bogus)), 0);
    EXPECT_EQ(set_HWND(reinterpret_cast<const char*>(m_window)), 1);
    EXPECT_EQ(window_hide(1), 1);
    EXPECT_TRUE((SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) != 0);
    EXPECT_EQ(window_hide(0), 1);
    EXPECT_TRUE((SDL_GetWindowFlags(m_window) & SDL_WINDOW_HIDDEN) != 0);
    EXPECT_EQ(window_top(reinterpret_cast<const char*>(&bogus)), 1);  // falls back to the main window
}

TEST_F(WindowAndDropsTest, DroppedFilesBecomeSystemEventsWhileAllowed) {
    uint64_t handle = reinterpret_cast<uintptr_t>(m_window);
    char block[8];
    std::memcpy(block, &handle, sizeof block);
    EXPECT_EQ(file_dropper_init_raw(block, 4), 0);  // too short for a handle
    ASSERT_EQ(file_dropper_init_raw(block, 8), 1);

    drop("/tmp/deck one.json");
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].subtype, 75);
    EXPECT_EQ(g_posted[0].texts["event_type"], "file_drop");
    EXPECT_EQ(g_posted[0].texts["filename"], "/tmp/deck one.json");

    const char no[1] = {0};
    const char yes[1] = {1};
    EXPECT_EQ(file_dropper_set_allow_raw(no, 1), 1);
    drop("/tmp/refused.json");
    EXPECT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(file_dropper_set_allow_raw(yes, 1), 1);
    drop("/tmp/again.json");
    EXPECT_EQ(g_posted.size(), 2u);
}

}  // namespace

// Closing the handed-over window is a request the program answers, not a
// close: the window event and SDL's quit are both kept from the program.
TEST_F(WindowAndDropsTest, ClosingTheHandedOverWindowIsACloseRequest) {
    ASSERT_EQ(set_HWND(reinterpret_cast<const char*>(m_window)), 1);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(m_window);
    SDL_PushEvent(&close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    SDL_PumpEvents();
    bool closeSeen = false, quitSeen = false;
    for (SDL_Event taken; SDL_PollEvent(&taken);) {
        closeSeen |= taken.type == SDL_WINDOWEVENT && taken.window.event == SDL_WINDOWEVENT_CLOSE;
        quitSeen |= taken.type == SDL_QUIT;
    }
    EXPECT_FALSE(closeSeen);
    EXPECT_FALSE(quitSeen);
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].subtype, 70);
    EXPECT_EQ(std::stod(g_posted[0].texts["Type"]), 4);
    SDL_SetEventFilter(nullptr, nullptr);
}
