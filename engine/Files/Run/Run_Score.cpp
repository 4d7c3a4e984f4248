#include "engine/Files/Run/Run_Score.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Graphics/Graphics_Text.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Services/Services_RunSteps.h"

#include <array>
#include <cstdio>
#include <cstring>

// [SECTION] The table
// [SECTION] The file
// [SECTION] Built-ins

namespace {

constexpr uint32_t MAGIC = 0x43534948;  // "HISC"
constexpr const char* FILE_NAME = "hiscore.dat";

struct Entry {
    std::optional<std::string> name;
    int32_t score = 0;
};

std::array<Entry, HIGHSCORE_COUNT> g_table;
bool g_changed = false;

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool get32(std::string_view in, size_t& at, uint32_t& v) {
    if (in.size() < 4 || at > in.size() - 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
    at += 4;
    return true;
}

}  // namespace

// [SECTION] The table

void HighscoreClear() {
    for (Entry& e : g_table) e = Entry{std::string("<nobody>"), 0};
}

void HighscoreAdd(const std::string& name, int32_t score) {
    for (int32_t i = 0; i < HIGHSCORE_COUNT; ++i) {
        if (g_table[i].score >= score) continue;
        for (int32_t j = HIGHSCORE_COUNT - 1; j > i; --j) g_table[j] = std::move(g_table[j - 1]);
        g_table[i] = Entry{name, score};
        g_changed = true;
        return;
    }
}

std::string HighscoreName(int32_t position) {
    if (position < 1 || position > HIGHSCORE_COUNT) return {};
    return g_table[position - 1].name.value_or(std::string());
}

int32_t HighscoreValue(int32_t position) {
    if (position < 1 || position > HIGHSCORE_COUNT) return 0;
    return g_table[position - 1].score;
}

bool HighscoresChanged() { return g_changed; }

// [SECTION] The file

std::string EncodeHighscores() {
    std::string out;
    put32(out, MAGIC);
    put32(out, 0);  // the size, patched below
    for (const Entry& e : g_table) {
        const size_t length = e.name ? e.name->size() : 0;
        put32(out, static_cast<uint32_t>(length));
        if (length > 0) {
            out += *e.name;
            while (out.size() % 4 != 0) out.push_back(static_cast<char>(0xF0));
        }
        put32(out, static_cast<uint32_t>(e.score));
    }
    const uint32_t size = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return out;
}

void DecodeHighscores(std::string_view bytes) {
    size_t at = 0;
    uint32_t magic = 0, size = 0;
    if (!get32(bytes, at, magic) || !get32(bytes, at, size) || magic != MAGIC || size > bytes.size()) return;
    g_changed = false;
    for (Entry& e : g_table) {
        uint32_t length = 0;
        if (!get32(bytes, at, length)) return;
        const int32_t l = static_cast<int32_t>(length);
        if (l > HIGHSCORE_MAX_NAME) return;
        std::optional<std::string> name;
        if (l > 0) {
            const size_t padded = (static_cast<size_t>(l) + 3) & ~size_t{3};
            if (padded > bytes.size() - at) return;
            name = std::string(bytes.substr(at, static_cast<size_t>(l)));
            at += padded;
        }
        uint32_t score = 0;
        if (!get32(bytes, at, score)) return;
        e = Entry{std::move(name), static_cast<int32_t>(score)};
    }
}

void LoadHighscores() {
    if (const std::optional<std::string> bytes = LoadFileFromSaveArea(FILE_NAME)) DecodeHighscores(*bytes);
}

// A failed write is silent; the flag is cleared either way.
void SaveHighscoresIfChanged() {
    if (!g_changed) return;
    (void)SaveFileToSaveArea(FILE_NAME, EncodeHighscores());
    g_changed = false;
}

// [SECTION] Built-ins

void F_highscore_clear(RValue&, CInstance*, CInstance*, int, RValue*) { HighscoreClear(); }

void F_highscore_add(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 2) return;
    const char* name = ArgString(args, 0);
    HighscoreAdd(name != nullptr ? name : "", ArgInt32(args, 1));
}

void F_highscore_name(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const std::string name = argc >= 1 ? HighscoreName(ArgInt32(args, 0)) : std::string();
    SetStringValueN(&result, name.data(), name.size());
}

void F_highscore_value(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = MakeReal(argc >= 1 ? HighscoreValue(ArgInt32(args, 0)) : 0);
}

void F_draw_highscore(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 4) return;
    const int32_t x1 = ArgInt32(args, 0), y1 = ArgInt32(args, 1), x2 = ArgInt32(args, 2), y2 = ArgInt32(args, 3);
    const int32_t step = (y2 - y1) / 10;
    for (int32_t position = 1; position <= HIGHSCORE_COUNT; ++position) {
        const float y = static_cast<float>(y1 + (position - 1) * step);
        DrawTextAligned(static_cast<float>(x1), y, HighscoreName(position).c_str(), -1, -1);
        char score[16];
        std::snprintf(score, sizeof score, "%d", HighscoreValue(position));
        DrawTextAligned(static_cast<float>(x2 - StringWidth(score, -1)), y, score, -1, -1);
    }
}

namespace {

void RegisterScoreBuiltins(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"highscore_clear", F_highscore_clear, 0},
        {"highscore_add", F_highscore_add, 2},
        {"highscore_name", F_highscore_name, 1},
        {"highscore_value", F_highscore_value, 1},
        {"draw_highscore", F_draw_highscore, 4},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}

// The table's own group has no rows: filling it is when the file is read.
void LoadWithTheBuiltinTable(BuiltinRegistrar) { LoadHighscores(); }

const BuiltinArea SCORE_AREA(RegisterScoreBuiltins);
const BuiltinArea SCORE_LOAD(LoadWithTheBuiltinTable, "HighScore..");
const RunStepAction RESET_HIGHSCORES(RunStep::ResetHighScores, HighscoreClear);
const RunStepAction SAVE_HIGHSCORES(RunStep::SaveHighScores, SaveHighscoresIfChanged);

}  // namespace
