#include "engine/Files/IO/IO_InputRecord.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Function/Function_Math.h"
#include "engine/Files/IO/IO_InputState.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Run/Run_AsyncPump.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Files/Support/Support_Sandbox.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// [SECTION] State and byte access
// [SECTION] Frames
// [SECTION] Built-ins

namespace {

// A saved recording may come from anywhere: its decompressed size is capped.
constexpr size_t PLAYBACK_MAX_BYTES = 64u << 20;

struct Recorder {
    std::string text;
    std::optional<std::vector<uint8_t>> record;
    std::optional<std::vector<uint8_t>> play;
    size_t playPosition = 0;
    int32_t frameCount = 0;
    size_t frameCountPosition = 0;
    int32_t flags = 0;
    bool playing = false;
    bool recording = false;
};

Recorder g_recorder;

// [SECTION] State and byte access
void put_s32(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(u >> shift));
}

// Reads past the end give 0: a truncated recording plays as released keys.
int32_t get_s32(const std::vector<uint8_t>& in, size_t& pos) {
    uint32_t u = 0;
    for (int shift = 0; shift < 32; shift += 8, ++pos)
        if (pos < in.size()) u |= static_cast<uint32_t>(in[pos]) << shift;
    return static_cast<int32_t>(u);
}

int32_t mouse_devices(int32_t flags) {
    if (flags & RECORD_MOUSE_ALL) return INPUT_MOUSE_DEVICES;
    return (flags & RECORD_MOUSE_DEVICE0) ? 1 : 0;
}

// [SECTION] Frames
void write_frame(std::vector<uint8_t>& out, int32_t flags) {
    const InputKeyState& s = GetInputKeyState();
    for (int32_t d = 0; d < mouse_devices(flags); ++d) {
        put_s32(out, s.windowMouseX[d]);
        put_s32(out, s.windowMouseY[d]);
        put_s32(out, static_cast<int32_t>(s.mouseLastButton[d]));
        put_s32(out, static_cast<int32_t>(s.mouseButton[d]));
        for (int32_t b = 0; b < INPUT_MOUSE_BUTTONS; ++b) {
            put_s32(out, s.mouseHeld[d][b]);
            put_s32(out, s.mouseReleased[d][b]);
            put_s32(out, s.mousePressed[d][b]);
        }
        put_s32(out, s.wheelUp[d]);
        put_s32(out, s.wheelDown[d]);
    }
    if (!(flags & RECORD_KEYBOARD)) return;
    put_s32(out, s.lastKey);
    put_s32(out, static_cast<int32_t>(s.currentKey));
    for (int32_t k = 0; k < INPUT_KEY_COUNT; ++k) {
        put_s32(out, s.keyDown[k]);
        put_s32(out, s.keyReleased[k]);
        put_s32(out, s.keyPressed[k]);
    }
    for (const uint8_t any : s.anyKey) put_s32(out, any);
}

void read_frame(const std::vector<uint8_t>& in, size_t& pos, int32_t flags) {
    InputKeyState& s = GetInputKeyState();
    const auto byte = [&] { return static_cast<uint8_t>(get_s32(in, pos)); };
    for (int32_t d = 0; d < mouse_devices(flags); ++d) {
        s.windowMouseX[d] = get_s32(in, pos);
        s.windowMouseY[d] = get_s32(in, pos);
        s.mouseLastButton[d] = static_cast<uint32_t>(get_s32(in, pos));
        s.mouseButton[d] = static_cast<uint32_t>(get_s32(in, pos));
        for (int32_t b = 0; b < INPUT_MOUSE_BUTTONS; ++b) {
            s.mouseHeld[d][b] = byte();
            s.mouseReleased[d][b] = byte();
            s.mousePressed[d][b] = byte();
        }
        s.wheelUp[d] = byte();
        s.wheelDown[d] = byte();
    }
    if (!(flags & RECORD_KEYBOARD)) return;
    s.lastKey = get_s32(in, pos);
    s.currentKey = static_cast<uint32_t>(get_s32(in, pos));
    for (int32_t k = 0; k < INPUT_KEY_COUNT; ++k) {
        s.keyDown[k] = byte();
        s.keyReleased[k] = byte();
        s.keyPressed[k] = byte();
    }
    for (uint8_t& any : s.anyKey) any = byte();
}

void stop_playback_at_end() {
    g_DebugConsole->Output("Ending playback as we have reached the end of the buffer %d\n",
                           static_cast<int32_t>(g_recorder.play->size()));
    g_recorder.playing = false;
    const DsMapPair pairs[] = {{"type", 0, "ReplayPlaybackStopped"}};
    PostAsyncEvent(CreateDsMapFromPairs(1, pairs), ASYNC_SUBTYPE_SYSTEM);
}

void play_frame() {
    if (g_recorder.recording) {
        g_DebugConsole->Output("Recording, can't playback frame\n");
        return;
    }
    if (!g_recorder.play) {
        g_DebugConsole->Output("Unable to find PlayBuffer, can't playback frame\n");
        return;
    }
    const std::vector<uint8_t>& play = *g_recorder.play;
    if (g_recorder.playPosition + 16 >= play.size()) {
        stop_playback_at_end();
        return;
    }
    read_frame(play, g_recorder.playPosition, g_recorder.flags);
}

std::optional<std::vector<uint8_t>> inflate_capped(const std::string& packed) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    std::vector<uint8_t> out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    int rc = Z_OK;
    uint8_t chunk[16384];
    while (rc == Z_OK && out.size() <= PLAYBACK_MAX_BYTES) {
        z.next_out = chunk;
        z.avail_out = sizeof(chunk);
        rc = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - z.avail_out));
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END || out.size() > PLAYBACK_MAX_BYTES) return std::nullopt;
    return out;
}

// [SECTION] Built-ins
void F_vbx_record_input_playback(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int32_t flags = ArgInt32(args, 0);
    if (g_recorder.playing) {
        g_DebugConsole->Output("Input already playing back, can't record\n");
        return;
    }
    if (g_recorder.recording) {
        g_DebugConsole->Output("Input already recording, can't record\n");
        return;
    }
    if (g_recorder.record) {
        g_DebugConsole->Output("Record buffer already set, can't record\n");
        return;
    }
    std::vector<uint8_t>& out = g_recorder.record.emplace();
    out.reserve(1024);
    g_recorder.recording = true;
    g_recorder.flags = flags;
    g_recorder.frameCount = 0;
    RandomState random;
    SaveRandomState(&random);
    put_s32(out, INPUT_RECORD_VERSION);
    put_s32(out, static_cast<int32_t>(random.seed));
    put_s32(out, static_cast<int32_t>(random.index));
    for (const uint32_t word : random.words) put_s32(out, static_cast<int32_t>(word));
    put_s32(out, 0);
    g_recorder.frameCountPosition = out.size();
    put_s32(out, 0);
    put_s32(out, flags);
    const std::string text = g_recorder.text.empty() ? std::string("\x04") : g_recorder.text;
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void F_vbx_save_input_playback(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = ArgString(args, 0);
    g_recorder.recording = false;
    if (!g_recorder.record) {
        g_DebugConsole->Output("Unable to find RecordBuffer, can't save recording\n");
        return;
    }
    std::vector<uint8_t>& out = *g_recorder.record;
    std::vector<uint8_t> count;
    put_s32(count, g_recorder.frameCount);
    std::memcpy(out.data() + g_recorder.frameCountPosition, count.data(), count.size());
    uLongf packedSize = compressBound(static_cast<uLong>(out.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, out.data(), static_cast<uLong>(out.size())) !=
            Z_OK ||
        packedSize == 0) {
        g_DebugConsole->Output("Unable to Compress buffer\n");
    } else {
        packed.resize(packedSize);
        SaveFileToSaveArea(name, packed);
    }
    g_recorder.record.reset();
}

void start_playing() {
    if (g_recorder.playing) {
        g_DebugConsole->Output("Input already playing back\n");
        return;
    }
    if (g_recorder.recording) {
        g_DebugConsole->Output("Input already recording, can't playback\n");
        return;
    }
    g_recorder.playing = true;
}

void F_vbx_input_playback(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = ArgString(args, 0);
    std::optional<std::string> packed = LoadFileFromBundle(name);
    if (!packed) packed = LoadFileFromSaveArea(name);
    if (!packed) {
        g_DebugConsole->Output("Unable to load file unable to playback input %s\n", name);
        return;
    }
    std::optional<std::vector<uint8_t>> play = inflate_capped(*packed);
    if (!play) {
        g_DebugConsole->Output("Unable to load file unable to playback input %s\n", name);
        return;
    }
    size_t pos = 0;
    const int32_t version = get_s32(*play, pos);
    if (version != INPUT_RECORD_VERSION) {
        g_DebugConsole->Output("Version mismatch in input playback %d to %d \n", version, INPUT_RECORD_VERSION);
        return;
    }
    RandomState random;
    random.seed = static_cast<uint32_t>(get_s32(*play, pos));
    random.index = static_cast<uint32_t>(get_s32(*play, pos));
    for (uint32_t& word : random.words) word = static_cast<uint32_t>(get_s32(*play, pos));
    RestoreRandomState(random);
    get_s32(*play, pos);
    g_recorder.frameCount = get_s32(*play, pos);
    g_recorder.flags = get_s32(*play, pos);
    std::string text;
    while (pos < play->size() && (*play)[pos] != 0) text.push_back(static_cast<char>((*play)[pos++]));
    ++pos;
    g_recorder.text = text;
    g_recorder.play = std::move(play);
    g_recorder.playPosition = pos;
    g_DebugConsole->Output("Found input playback of %d frames \n", g_recorder.frameCount);
    start_playing();
}

}  // namespace

void RegisterInputRecordBuiltins(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"vbx_record_input_playback", F_vbx_record_input_playback, 1},
        {"vbx_save_input_playback", F_vbx_save_input_playback, 1},
        {"vbx_input_playback", F_vbx_input_playback, 1},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea INPUT_RECORD_AREA(RegisterInputRecordBuiltins);

void ResetInputRecorder() { g_recorder = Recorder{}; }

// [SECTION] The command line's raw recording
namespace {

std::FILE* g_commandLineFile = nullptr;
bool g_commandLinePlayback = false;
bool g_commandLineRecord = false;

// The snapshot's fields in the record's order, native byte order.
template <typename Visit>
void each_record_field(InputKeyState& s, Visit&& visit) {
    visit(&s.lastChar, sizeof s.lastChar);
    visit(s.keyboardString, sizeof s.keyboardString);
    visit(&s.lastKey, sizeof s.lastKey);
    visit(&s.currentKey, sizeof s.currentKey);
    visit(s.keyDown, sizeof s.keyDown);
    visit(s.keyReleased, sizeof s.keyReleased);
    visit(s.keyPressed, sizeof s.keyPressed);
    visit(s.mouseLastButton, sizeof s.mouseLastButton);
    visit(s.mouseButton, sizeof s.mouseButton);
    visit(s.mouseHeld, sizeof s.mouseHeld);
    visit(s.mouseReleased, sizeof s.mouseReleased);
    visit(s.mousePressed, sizeof s.mousePressed);
    visit(s.wheelUp, sizeof s.wheelUp);
    visit(s.wheelDown, sizeof s.wheelDown);
    visit(&s.cursorX, sizeof s.cursorX);
    visit(&s.cursorY, sizeof s.cursorY);
    visit(&s.windowMouseX[0], sizeof s.windowMouseX[0]);
    visit(&s.windowMouseY[0], sizeof s.windowMouseY[0]);
}

}  // namespace

void OpenCommandLineRecording() {
    CloseCommandLineRecording();
    const CommandLineSettings& settings = GetCommandLineSettings();
    g_commandLinePlayback = settings.playbackInput;
    g_commandLineRecord = settings.recordInput && !settings.playbackInput;
    if (!g_commandLinePlayback && !g_commandLineRecord) return;
    g_commandLineFile = std::fopen(settings.inputFile.c_str(), g_commandLinePlayback ? "rb" : "w+b");
    if (g_commandLineFile != nullptr) std::setvbuf(g_commandLineFile, nullptr, _IONBF, 0);
}

void CloseCommandLineRecording() {
    if (g_commandLineFile != nullptr) std::fclose(g_commandLineFile);
    g_commandLineFile = nullptr;
    g_commandLinePlayback = g_commandLineRecord = false;
}

bool IsCommandLinePlayback() { return g_commandLinePlayback; }

void CommandLinePlaybackFrame() {
    if (g_commandLineFile == nullptr) return;
    uint8_t record[COMMAND_LINE_FRAME_BYTES];
    if (std::fread(record, 1, sizeof record, g_commandLineFile) != sizeof record) return;
    InputKeyState& s = GetInputKeyState();
    size_t at = 0;
    each_record_field(s, [&](void* field, size_t size) {
        std::memcpy(field, record + at, size);
        at += size;
    });
    s.keyboardString[KEYBOARD_STRING_MAX] = 0;
    int32_t length = 0;
    while (s.keyboardString[length] != 0) ++length;
    s.keyboardStringLength = length;
}

void CommandLineRecordFrame() {
    if (!g_commandLineRecord || g_commandLineFile == nullptr) return;
    uint8_t record[COMMAND_LINE_FRAME_BYTES];
    size_t at = 0;
    each_record_field(GetInputKeyState(), [&](void* field, size_t size) {
        std::memcpy(record + at, field, size);
        at += size;
    });
    std::fwrite(record, 1, sizeof record, g_commandLineFile);
    std::fflush(g_commandLineFile);
}

void RecorderFrame() {
    if (g_recorder.recording) {
        write_frame(*g_recorder.record, g_recorder.flags);
        ++g_recorder.frameCount;
    } else if (g_recorder.playing) {
        play_frame();
    }
}

bool IsInputRecording() { return g_recorder.recording; }
bool IsInputPlayingBack() { return g_recorder.playing; }
