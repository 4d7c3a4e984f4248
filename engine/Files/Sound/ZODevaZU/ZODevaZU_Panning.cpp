// Builds the 512-direction panning table of an output device from its
// speaker angles, so the mixer needs only an index and a lookup per source.
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_Panning.h"

#include "engine/Files/Code/Code_Console.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {

std::string g_LayoutForTesting;

constexpr double PI = std::numbers::pi;

struct SpeakerName {
    const char* longName;
    const char* shortName;
    int32_t channel;
};
constexpr SpeakerName SPEAKERS[] = {
    {"front-left", "fl", FRONT_LEFT},
    {"front-right", "fr", FRONT_RIGHT},
    {"front-center", "fc", FRONT_CENTER},
    {"back-left", "bl", BACK_LEFT},
    {"back-right", "br", BACK_RIGHT},
    {"back-center", "bc", BACK_CENTER},
    {"side-left", "sl", SIDE_LEFT},
    {"side-right", "sr", SIDE_RIGHT},
};

void ApplyLayoutPiece(const char* optionName, std::string piece, float* angles, const int32_t* order, int32_t count) {
    size_t eq = piece.find('=');
    if (eq == std::string::npos || eq == 0) return;
    std::string name = piece.substr(0, eq);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    int32_t channel = -1;
    for (const SpeakerName& s : SPEAKERS)
        if (name == s.longName || name == s.shortName) channel = s.channel;
    if (channel < 0) {
        g_DebugConsole->Output("Unknown speaker for %s: \"%s\"\n", optionName, name.c_str());
        return;
    }
    const char* value = piece.c_str() + eq + 1;
    while (*value == ' ') ++value;
    long angle = std::strtol(value, nullptr, 10);
    for (int32_t i = 0; i < count; ++i) {
        if (order[i] != channel) continue;
        if (angle < -180 || angle > 180) g_DebugConsole->Output("Invalid angle for speaker \"%s\": %ld\n", name.c_str(), angle);
        else angles[i] = static_cast<float>(angle * PI / 180.0);
        return;
    }
}

}

const char* ConfigValueString(const char*, const char* key, const char* defaultValue) {
    if (std::strcmp(key, "layout") == 0 && !g_LayoutForTesting.empty()) return g_LayoutForTesting.c_str();
    return defaultValue;
}

int32_t ConfigValueInt(const char*, const char*, int32_t defaultValue) { return defaultValue; }

void SetSpeakerLayoutForTesting(const std::string& text) { g_LayoutForTesting = text; }

void ParseSpeakerLayout(const char* optionName, float* angles, int32_t* order, int32_t count) {
    std::string text = ConfigValueString(nullptr, optionName, "");
    if (!text.empty()) {
        text.resize(std::min<size_t>(text.size(), 255));
        size_t start = 0;
        while (start <= text.size()) {
            size_t comma = text.find(',', start);
            if (comma == std::string::npos) comma = text.size();
            std::string piece = text.substr(start, comma - start);
            size_t lead = piece.find_first_not_of(' ');
            if (lead != std::string::npos) ApplyLayoutPiece(optionName, piece.substr(lead), angles, order, count);
            start = comma + 1;
        }
    }
    for (int32_t i = 0; i < count - 1; ++i) {
        int32_t lowest = i;
        for (int32_t j = i + 1; j < count; ++j)
            if (angles[j] < angles[lowest]) lowest = j;
        std::swap(angles[i], angles[lowest]);
        std::swap(order[i], order[lowest]);
    }
}

void InitPanning(ALCdevice_struct* device) {
    float angles[MAXCHANNELS] = {};
    int32_t* order = device->speakerOrder;
    int32_t speakers = 0;
    bool layout = false;
    auto set = [&](std::initializer_list<int32_t> channels, std::initializer_list<int32_t> degrees, int32_t outputs, int32_t panned) {
        int32_t i = 0;
        for (int32_t c : channels) order[i++] = c;
        i = 0;
        for (int32_t d : degrees) angles[i++] = static_cast<float>(d * PI / 180.0);
        device->outputChannels = outputs;
        speakers = panned;
    };
    switch (device->format) {
    case AL_FORMAT_MONO8:
    case AL_FORMAT_MONO16:
    case AL_FORMAT_MONO_FLOAT32:
        set({FRONT_CENTER}, {0}, 1, 1);
        break;
    case AL_FORMAT_STEREO8:
    case AL_FORMAT_STEREO16:
    case AL_FORMAT_STEREO_FLOAT32:
        set({FRONT_LEFT, FRONT_RIGHT}, {-90, 90}, 2, 2);
        layout = true;
        break;
    case AL_FORMAT_QUAD8:
    case AL_FORMAT_QUAD16:
    case AL_FORMAT_QUAD32:
        set({BACK_LEFT, FRONT_LEFT, FRONT_RIGHT, BACK_RIGHT}, {-135, -45, 45, 135}, 4, 4);
        layout = true;
        break;
    case AL_FORMAT_51CHN8:
    case AL_FORMAT_51CHN16:
    case AL_FORMAT_51CHN32:
        set({BACK_LEFT, FRONT_LEFT, FRONT_CENTER, FRONT_RIGHT, BACK_RIGHT, LFE}, {-110, -30, 0, 30, 110, 0}, 6, 5);
        layout = true;
        break;
    case AL_FORMAT_61CHN8:
    case AL_FORMAT_61CHN16:
    case AL_FORMAT_61CHN32:
        // Every output position gets a gain; the low-frequency channel stays out of the panning.
        set({SIDE_LEFT, FRONT_LEFT, FRONT_CENTER, FRONT_RIGHT, SIDE_RIGHT, BACK_CENTER, LFE}, {-90, -30, 0, 30, 90, 180, 0}, 7, 6);
        layout = true;
        break;
    case AL_FORMAT_71CHN8:
    case AL_FORMAT_71CHN16:
    case AL_FORMAT_71CHN32:
        set({BACK_LEFT, SIDE_LEFT, FRONT_LEFT, FRONT_CENTER, FRONT_RIGHT, SIDE_RIGHT, BACK_RIGHT, LFE}, {-150, -90, -30, 0, 30, 90, 150, 0}, 8, 7);
        layout = true;
        break;
    default: return;
    }
    if (layout) {
        ConfigValueInt(nullptr, "stereodup", 0);
        ConfigValueInt(nullptr, "scalemix", 0);
        // The "layout" text applies to every layout; the low-frequency entry is given too.
        int32_t listed = device->outputChannels;
        ParseSpeakerLayout("layout", angles, order, listed);
        if (speakers < listed) {
            // Sorting may have moved the low-frequency entry; keep it last, out of the panning.
            for (int32_t i = 0; i < listed; ++i) {
                if (order[i] != LFE) continue;
                for (int32_t j = i; j < listed - 1; ++j) {
                    order[j] = order[j + 1];
                    angles[j] = angles[j + 1];
                }
                order[listed - 1] = LFE;
                break;
            }
        }
    }
    for (int32_t p = 0; p < LUT_NUM; ++p) {
        float* gains = device->panning[p];
        for (int32_t c = 0; c < MAXCHANNELS; ++c) gains[c] = 0.0f;
        if (speakers == 1) {
            gains[order[0]] = 1.0f;
            continue;
        }
        double theta;
        if (p < 128) theta = std::atan(p / static_cast<double>(128 - p));
        else if (p < 256) theta = PI / 2 + std::atan((p - 128) / static_cast<double>(256 - p));
        else if (p < 384) theta = std::atan((p - 256) / static_cast<double>(384 - p)) - PI;
        else theta = std::atan((p - 384) / static_cast<double>(512 - p)) - PI / 2;
        bool placed = false;
        for (int32_t i = 0; i < speakers - 1 && !placed; ++i) {
            if (angles[i] <= theta && theta < angles[i + 1]) {
                double a = (theta - angles[i]) * (PI / 2) / (angles[i + 1] - angles[i]);
                gains[order[i]] = static_cast<float>(std::cos(a));
                gains[order[i + 1]] = static_cast<float>(std::sin(a));
                placed = true;
            }
        }
        if (!placed) {
            int32_t last = speakers - 1;
            if (theta < angles[0]) theta += 2 * PI;
            double a = (theta - angles[last]) * (PI / 2) / (angles[0] + 2 * PI - angles[last]);
            gains[order[last]] = static_cast<float>(std::cos(a));
            gains[order[0]] = static_cast<float>(std::sin(a));
        }
    }
    switch (device->format) {
    case AL_FORMAT_51CHN8:
    case AL_FORMAT_51CHN16:
    case AL_FORMAT_51CHN32: {
        const int32_t out[] = {FRONT_LEFT, FRONT_RIGHT, FRONT_CENTER, LFE, BACK_LEFT, BACK_RIGHT};
        std::memcpy(order, out, sizeof(out));
        break;
    }
    case AL_FORMAT_61CHN8:
    case AL_FORMAT_61CHN16:
    case AL_FORMAT_61CHN32: {
        const int32_t out[] = {FRONT_LEFT, FRONT_RIGHT, FRONT_CENTER, LFE, SIDE_LEFT, SIDE_RIGHT, BACK_CENTER};
        std::memcpy(order, out, sizeof(out));
        break;
    }
    case AL_FORMAT_71CHN8:
    case AL_FORMAT_71CHN16:
    case AL_FORMAT_71CHN32: {
        const int32_t out[] = {FRONT_LEFT, FRONT_RIGHT, FRONT_CENTER, LFE, SIDE_LEFT, SIDE_RIGHT, BACK_LEFT, BACK_RIGHT};
        std::memcpy(order, out, sizeof(out));
        break;
    }
    default: break;
    }
}
