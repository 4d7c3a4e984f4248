#pragma once
// A current context on a device without a thread, consoles captured and a
// fake clock, so the mixer can be driven block by block.

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_AL.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_Panning.h"
#include "host/clock.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

class TextConsole final : public tagIConsole {
public:
    int VOutput(const char* format, va_list args) override {
        char line[512];
        int n = std::vsnprintf(line, sizeof(line), format, args);
        text += line;
        return n;
    }
    std::string text;
};

class AudioContextTest : public ::testing::Test {
protected:
    void Open(int32_t format) {
        m_device.format = format;
        InitPanning(&m_device);
        m_context = alcCreateContext(&m_device, nullptr);
        alcMakeContextCurrent(m_context);
        alGetError();
    }
    void SetUp() override {
        m_oldDebug = g_DebugConsole;
        m_oldMain = g_MainConsole;
        g_DebugConsole = &debug;
        g_MainConsole = &main;
        host::set_clock(&clock);
        g_AudioFrameTime = 0;
        Open(AL_FORMAT_STEREO_FLOAT32);
    }
    void Reopen(int32_t format) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        m_device = ALCdevice_struct();
        Open(format);
    }
    void TearDown() override {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        host::set_clock(nullptr);
        g_DebugConsole = m_oldDebug;
        g_MainConsole = m_oldMain;
    }
    int32_t NewSource() {
        int32_t name = 0;
        alGenSources(1, &name);
        return name;
    }
    int32_t NewBuffer(int32_t format, const void* data, int32_t size, int32_t frequency) {
        int32_t name = 0;
        alGenBuffers(1, &name);
        alBufferData(name, format, data, size, frequency);
        return name;
    }

    ALCdevice_struct m_device;
    ALCcontext* m_context = nullptr;
    host::FakeClock clock{1000000};
    TextConsole debug, main;
    tagIConsole* m_oldDebug = nullptr;
    tagIConsole* m_oldMain = nullptr;
};
