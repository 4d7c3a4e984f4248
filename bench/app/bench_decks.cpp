// The decks file at its realistic largest: 100 decks of 100 buttons with
// command lists, about 5 MB. Loading and saving it through the application,
// json-c's parse of the same text as the reference, and the whole program's
// start-up to its main loop with it in its folder (kovla -headless runs the
// start-up and stops before the first frame).
#include "app/decks/decks.h"
#include "engine/Files/Buffer/Buffer_Services.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Files/Variable/Variable_Table.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_register.h"
#include "engine/vsl/vsl_vars.h"

#include <benchmark/benchmark.h>
#include <json-c/json.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

VSL_VAR(real_directory);
VSL_VAR(command_list);

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int DECKS = 100;
constexpr int BUTTONS = 100;
constexpr int COMMANDS = 3;

// One button of a streamer's deck: a hotkey, a few commands with their boxes.
std::string button(int d, int b) {
    const std::string id = "ID" + std::to_string(d * BUTTONS + b + 1);
    std::string text = R"({"button_id":")" + id + R"(","x":0.)" + std::to_string(b % 10) + R"(,"y":0.)" +
                       std::to_string(b / 10) +
                       R"(,"width":0.1,"height":0.1,"border":2,"color":4210752,"text":"Scene )" + std::to_string(b) +
                       R"(","image":"icon)" + std::to_string(b % 20) +
                       R"(.png","stretch":false,"is_transparent":false,"group_id":"","persistent":0,"trg":7,"key":)" +
                       std::to_string(112 + b % 12) + R"(,"extrakeys":0,"comment":"Switches the scene and says so in chat","command_list":[)";
    for (int c = 0; c < COMMANDS; ++c) {
        if (c > 0) text += ",";
        text += R"({"cmd":)" + std::to_string((b + c) % 40) + R"(,"b0":"Scene )" + std::to_string(c) +
                R"(","b1":"Hello chat, the scene is now {scene}","v0":)" + std::to_string(c) + R"(,"v1":250,"obsid":"Main"})";
    }
    return text + R"(],"release_list":[]})";
}

std::string deck_file() {
    std::string text = R"({"default":[)";
    std::string crcs;
    for (int d = 0; d < DECKS; ++d) {
        const std::string id = "2025030709" + std::to_string(1000 + d) + "123456789";
        if (d > 0) {
            text += ",";
            crcs += ",";
        }
        text += R"({"deck_name":"Deck )" + std::to_string(d) + R"(","background_color":4210752,"on":true,"grid_x":10,"grid_y":10,"snap_grid":true,"adaptive_resizing":true,"background_image":"","stretch":false,"unique_id":")" +
                id + R"(","kovla_version":"2026.1.1","qf_version":"2026.1.1","button_list":[)";
        for (int b = 0; b < BUTTONS; ++b) {
            if (b > 0) text += ",";
            text += button(d, b);
        }
        text += "]}";
        crcs += "\"" + id + "\":1";
    }
    return text + R"(],"crc_list":{)" + crcs + R"(},"specialKeys":{}})";
}

const std::string& deck_text() {
    static const std::string text = deck_file();
    return text;
}

struct Folder {
    Folder() {
        char pattern[] = "/tmp/kovla-bench-decks-XXXXXX";
        path = mkdtemp(pattern);
        fs::create_directories(path + "/json");
        std::ofstream(path + "/json/decks_data.json", std::ios::binary) << deck_text();
    }
    ~Folder() { fs::remove_all(path); }
    std::string path;
};

Folder& folder() {
    static Folder f;
    return f;
}

bool ready() {
    static const bool done = [] {
        FreeBuiltinFunctionTable();
        RegisterCameraBuiltinRows();
        RegisterBuiltinFunctionGroups(BuiltinRegistrationOptions{});
        InitBuiltinVariables();
        const auto resolved = vsl::ResolveCompiledApplicationLinks();
        if (resolved.is_error()) return false;
        static Value globals;
        SetStructValue(globals.out());
        GCAttachGlobals(globals.raw().obj);
        SandboxPlaces places;
        places.workingFolder = places.gameDataFolder = places.gameFolder = places.saveArea = places.programFolder = folder().path;
        places.sandboxOff = true;
        SetSandboxPlaces(places);
        InstallSandboxForBuffers();
        vsl::set_global(vsl::vars::real_directory, folder().path + "/");
        return true;
    }();
    return done;
}

// A catalogue of the program's size: 349 commands of three boxes each,
// one box with a default.
void install_catalogue() {
    const Value catalogue = vsl::ds_list_create();
    for (int i = 0; i < 349; ++i) {
        const Value definition = vsl::ds_map_create();
        vsl::ds_map_set(definition, "amount", 3);
        vsl::ds_map_set(definition, "ud_t0", "b0");
        vsl::ds_map_set(definition, "ud_t1", "v0");
        vsl::ds_map_set(definition, "ud_t2", "b2");
        vsl::ds_map_set(definition, "ud_d2", "default");
        vsl::ds_list_add(catalogue, definition);
        vsl::ds_list_mark_as_map(catalogue, i);
    }
    vsl::set_global(vsl::vars::command_list, catalogue);
}

void load() {
    install_catalogue();
    vsl::run_script(vsl_Script_init_deck_variables);
    vsl::run_script(vsl_Script_scr_load_decks, "decks_data");
}

void BM_DeckFileLoad(benchmark::State& state) {
    if (!ready()) return state.SkipWithError("application links did not resolve");
    for (auto _ : state) {
        load();
        state.PauseTiming();
        DestroyAllDataStructures();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(deck_text().size()));
}
BENCHMARK(BM_DeckFileLoad)->Unit(benchmark::kMillisecond);

void BM_DeckFileSave(benchmark::State& state) {
    if (!ready()) return state.SkipWithError("application links did not resolve");
    load();
    for (auto _ : state) vsl::run_script(vsl_Script_scr_save_project);
    if (decks::last_save_outcome() != decks::SaveOutcome::SAVED) state.SkipWithError("the save failed");
    DestroyAllDataStructures();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(deck_text().size()));
}
BENCHMARK(BM_DeckFileSave)->Unit(benchmark::kMillisecond);

void BM_DeckFileJsonCParse(benchmark::State& state) {
    const std::string& text = deck_text();
    for (auto _ : state) {
        json_tokener* tok = json_tokener_new_ex(JSON_TOKENER_DEFAULT_DEPTH * 4);
        json_object* obj = json_tokener_parse_ex(tok, text.c_str(), static_cast<int>(text.size()));
        benchmark::DoNotOptimize(obj);
        json_object_put(obj);
        json_tokener_free(tok);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DeckFileJsonCParse)->Unit(benchmark::kMillisecond);

// The program and its data file copied beside the decks, started with
// -headless: wall time until it says it enters its main loop (the start-up
// has loaded the decks by then); its exit is not timed.
void BM_ProgramStartWithDecks(benchmark::State& state) {
    const fs::path build = KOVLA_BINARY_DIR;
    if (!fs::exists(build / "kovla") || !fs::exists(build / "data.win"))
        return state.SkipWithError("the program or its data file is not built");
    Folder program;
    fs::copy_file(build / "kovla", program.path + "/kovla");
    fs::copy_file(build / "data.win", program.path + "/data.win");
    if (fs::exists(build / "libdllextension.so"))
        fs::copy_file(build / "libdllextension.so", program.path + "/libdllextension.so");
    const std::string exe = program.path + "/kovla";
    for (auto _ : state) {
        char arg0[] = "kovla";
        char arg1[] = "-headless";
        char* argv[] = {arg0, arg1, nullptr};
        int out[2];
        if (pipe(out) != 0) return state.SkipWithError("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const auto start = std::chrono::steady_clock::now();
        const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) {
            close(out[0]);
            return state.SkipWithError("the program did not start");
        }
        std::string seen;
        char chunk[4096];
        bool entered = false;
        for (ssize_t n; !entered && (n = read(out[0], chunk, sizeof chunk)) > 0;) {
            seen.append(chunk, static_cast<size_t>(n));
            entered = seen.find("Entering main loop.") != std::string::npos;
            if (seen.size() > 4096) seen.erase(0, seen.size() - 64);
        }
        const auto reached = std::chrono::steady_clock::now();
        while (read(out[0], chunk, sizeof chunk) > 0) {
        }
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!entered) return state.SkipWithError("the program never entered its main loop");
        state.SetIterationTime(std::chrono::duration<double>(reached - start).count());
    }
}
BENCHMARK(BM_ProgramStartWithDecks)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
