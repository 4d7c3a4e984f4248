// The audio mixer: one 1024-frame stereo float block with 1 to 128 playing
// mono 16-bit sources at distinct positions and pitches, as the output
// thread mixes it. Frames per second well above 48000 x sources means the
// mix leaves the output thread mostly idle.
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_ALu.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_Panning.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void BM_MixBlock(benchmark::State& state) {
    const int32_t sources = static_cast<int32_t>(state.range(0));
    constexpr int32_t FRAMES = 1024;
    ALCdevice_struct device;
    device.format = AL_FORMAT_STEREO_FLOAT32;
    InitPanning(&device);
    ALCcontext* context = alcCreateContext(&device, nullptr);
    alcMakeContextCurrent(context);
    std::vector<int16_t> tone(48000);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(8000 * std::sin(i * 0.05));
    int32_t buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), static_cast<int32_t>(tone.size() * 2), 44100);
    for (int32_t i = 0; i < sources; ++i) {
        int32_t s = 0;
        alGenSources(1, &s);
        alSource3f(s, AL_POSITION, std::cos(i * 0.7f) * 3, 0, std::sin(i * 0.7f) * 3);
        alSourcef(s, AL_PITCH, 0.5f + 0.01f * i);
        alSourcei(s, AL_LOOPING, 1);
        alSourcei(s, AL_BUFFER, buffer);
        alSourcePlay(s);
    }
    std::vector<float> out(FRAMES * 2);
    for (auto _ : state) {
        MixDevice(&device, out.data(), FRAMES, true);
        AdvanceSources(&device, FRAMES);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * FRAMES);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(16)->Arg(128);

}
