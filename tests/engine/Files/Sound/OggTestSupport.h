#pragma once
// Ogg files made at test time: a sine written as WAVE and encoded by oggenc
// (vorbis-tools).

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A 16-bit mono sine at 48 kHz written as WAVE and encoded by oggenc.
inline std::vector<uint8_t> MakeOggTone(const std::filesystem::path& folder, const char* name, double seconds, double hertz) {
    const int32_t rate = 48000;
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    std::vector<int16_t> pcm(frames);
    for (uint32_t i = 0; i < frames; ++i)
        pcm[i] = static_cast<int16_t>(std::lround(12000.0 * std::sin(2.0 * M_PI * hertz * i / rate)));
    std::filesystem::path wav = folder / (std::string(name) + ".wav");
    std::filesystem::path ogg = folder / (std::string(name) + ".ogg");
    {
        std::ofstream out(wav, std::ios::binary);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        u32(36 + frames * 2);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(frames * 2);
        out.write(reinterpret_cast<const char*>(pcm.data()), frames * 2);
    }
    std::string command = "oggenc -Q -q 6 -o '" + ogg.string() + "' '" + wav.string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(ogg, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
