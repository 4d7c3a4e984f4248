// The game data loader's passes and its process-wide state.
//
// [SECTION] Loader state
// [SECTION] Failing the load
// [SECTION] Locating and reading the files
// [SECTION] Header pass
// [SECTION] Full pass
// [SECTION] Link resolution, debug records and release

#include "engine/Files/Diredi/Diredi_LoadGame.h"

#include "engine/Files/Code/Code_CodeEntry.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Files/Diredi/Diredi_Chunks.h"
#include "engine/Files/Diredi/Diredi_Code.h"
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Diredi/Diredi_DebugFile.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Files/Diredi/Diredi_ScriptView.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "engine/Files/Tags/Tags_Manager.h"
#include "engine/Services/Services_Run.h"
#include "engine/Services/Services_Window.h"
#include "engine/vsl/vsl_register.h"
#include "host/file.h"
#include "host/path.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

// [SECTION] Loader state

namespace {

GameDataHeader g_header;

}  // namespace

GameDataHeader& GetGameDataHeader() { return g_header; }
void ResetGameDataHeader() { g_header = GameDataHeader{}; }

namespace {

constexpr int32_t HEADER_VERSION_CURRENT = 800;
constexpr int32_t HEADER_VERSION_OLDER = 700;
constexpr uint8_t HEADER_WINDOW_FIELDS = 8;
constexpr uint8_t HEADER_DISPLAY_NAME = 10;
constexpr size_t LOAD_ERROR_TEXT_MAX = 1024;
constexpr float BYTES_TO_MEGABYTES = 1.0f / (1024.0f * 1024.0f);

struct LoaderState {
    std::unique_ptr<CompiledCodeInterface> context;
    std::string image;
    std::string path;  // the game data path, kept for later use
    GameDataRecords records;
    int32_t headerVersion = 0;
    bool builtinsRegistered = false;
    std::optional<OptionsFile> optionsIni;
    std::optional<DebugSideFile> debugFile;
    GameOptions options;
};

LoaderState g_loader;

uint8_t bytecode_version() { return g_loader.records.header ? g_loader.records.header->bytecodeVersion : 0; }

}  // namespace

const std::string& LoadedGameDataImage() { return g_loader.image; }
const GameDataRecords& GetGameDataRecords() { return g_loader.records; }
int32_t GameDataHeaderVersion() { return g_loader.headerVersion; }
const OptionsFile* GetOptionsIni() { return g_loader.optionsIni ? &*g_loader.optionsIni : nullptr; }
const GameOptions& GetGameOptions() { return g_loader.options; }

// [SECTION] Failing the load

namespace {

[[noreturn]] void missing_game(const std::string& path) {
    char text[LOAD_ERROR_TEXT_MAX];
    std::snprintf(text, sizeof text, "Unable to find game!!: %s", path.c_str());
    GetRunServices().MessageBoxUTF8(text, "");
    EndProcess(1);
}

// A file we cannot trust is never half used: say what is wrong and stop.
[[noreturn]] void refuse_game_data(const host::Error& error) {
    const std::string text = "Error on load\nThe game data file " + g_loader.path + " is damaged: " +
                             std::string(error.message());
    GetRunServices().MessageBoxUTF8(text.c_str(), "");
    EndProcess(1);
}

// "Error on load" reports of names the bytecode uses: a runtime error whose
// text is already formatted, so it goes out as literal text.
[[noreturn]] void stop_on_missing_name(const char* format, const char* name) {
    char text[LOAD_ERROR_TEXT_MAX];
    std::snprintf(text, sizeof text, format, name);
    ReportRuntimeErrorText(text);
    EndProcess(1);
}

}  // namespace

// [SECTION] Locating and reading the files

namespace {

// Where "data.win" would have been; named in the missing-game text, since
// this platform has no file dialog to choose another.
std::string expected_data_file() {
    auto folder = host::executable_dir();
    return folder.is_error() ? std::string("data.win") : folder.value() + "/data.win";
}

bool is_iff_image(const std::string& image) {
    return image.size() >= 4 && (image.compare(0, 4, "FORM") == 0 || image.compare(0, 4, "MROF") == 0);
}

void parse_loaded_image() {
    ParseSettings settings;
    settings.compiledCode = g_UseCompiledCode;
    settings.compiledRowCount = CompiledCodeCount();
    auto records = ParseGameData(g_loader.image, settings);
    if (records.is_error()) refuse_game_data(records.error());
    g_loader.records = records.release_value();
}

void load_options_file(const std::string& gamePath) {
    const std::string path = host::resolve_path(OptionsFilePath(gamePath));
    g_LoaderConsole->Output("Checking if INIFile exists at %s\n", path.c_str());
    // TODO(lead): a copy in the save area comes first, once the save area exists.
    if (!host::file_exists(path)) return;
    g_LoaderConsole->Output("INIFile %s Exists, loading....\n", path.c_str());
    auto text = host::read_file(path);
    if (text.is_error()) {
        g_DebugConsole->Output("INIFile %s could not be read\n", path.c_str());
        return;
    }
    g_loader.optionsIni = OptionsFile::Parse(text.value());
    auto programFolder = host::executable_dir();
    ApplyOptionsFile(*g_loader.optionsIni, programFolder.is_error() ? std::string() : programFolder.value());
}

void load_debug_side_file(const std::string& gamePath) {
    const std::string path = host::resolve_path(DebugSideFilePath(gamePath));
    if (!host::file_exists(path)) return;
    auto bytes = host::read_file(path);
    if (bytes.is_error()) return;
    auto file = ReadDebugSideFile(bytes.release_value());
    if (file.is_error()) {
        const std::string why(file.error().message());
        g_DebugConsole->Output("The debug file %s is damaged and not used: %s\n", path.c_str(), why.c_str());
        return;
    }
    g_loader.debugFile = file.release_value();
}

}  // namespace

void InitCompiledCodeInterface(CompiledCodeInterface* context) {
    *context = CompiledCodeInterface{};
    context->codeRowCount = CompiledCodeCount();
    context->callStackHead = &g_CallStackHead;
}

void RunnerLoadGame() {
    std::string& path = GameDataPath();
    g_LoaderConsole->Output("RunnerLoadGame: %s\n", path.c_str());
    g_loader.context = std::make_unique<CompiledCodeInterface>();
    InitCompiledCodeInterface(g_loader.context.get());

    const bool inMemory = g_loader.context->gameData != nullptr;
    if (inMemory) {
        auto program = host::executable_path();
        path = program.is_error() ? std::string() : program.value();
    } else if (path.empty()) {
        if (GetConsoleSettings().headless) EndProcess(1);
        missing_game(expected_data_file());
    }
    g_LoaderConsole->Output("RunnerLoadGame() - %s\n", path.c_str());
    g_LoaderConsole->Output("ZBG Game launching. Game file: %s\n", path.c_str());
    load_options_file(path);
    load_debug_side_file(path);

    g_LoaderConsole->Output("Reading File %s\n", path.c_str());
    if (inMemory) {
        g_loader.image.assign(g_loader.context->gameData, g_loader.context->gameDataSize);
    } else {
        auto image = host::read_file(host::resolve_path(path));
        if (image.is_error()) {
            g_MainConsole->Output("FAILED to load File %s\n", path.c_str());
            missing_game(path);
        }
        g_loader.image = image.release_value();
        g_LoaderConsole->Output("Loaded File %s(%d)\n", path.c_str(), static_cast<int>(g_loader.image.size()));
    }
    if (is_iff_image(g_loader.image)) g_LoaderConsole->Output("IFF wad found\n");
    g_loader.path = path;
    // Every chunk is checked now, before the window exists and before
    // anything of the file is used.
    parse_loaded_image();
}

// [SECTION] Header pass

namespace {

void apply_header_values(const GameHeaderRecord& h) {
    GameDataHeader& header = GetGameDataHeader();
    header.quiet = h.quiet;
    header.debugMode = (h.firstByte & 1) == 0;
    header.gameId = h.gameId;
    header.projectName = h.gameName != nullptr ? h.gameName : "";
    header.dataVersion2 = h.majorVersion >= 2;
    GetConsoleSettings().dataVersion2 = header.dataVersion2;
    header.gameSpeed = h.gameSpeed;
    if (h.bytecodeVersion >= HEADER_WINDOW_FIELDS) {
        header.windowWidth = h.windowWidth;
        header.windowHeight = h.windowHeight;
        header.flags = h.flags;
        if (GetCommandLineSettings().inAWindow) header.flags &= ~HEADER_FULLSCREEN;
        if (h.flags & HEADER_FLAG_STEAM) GetCommandLineSettings().steam = true;
    }
    if (h.bytecodeVersion >= HEADER_DISPLAY_NAME) header.displayName = h.displayName != nullptr ? h.displayName : "";
}

void read_header(const GameHeaderRecord& h) {
    g_LoaderConsole->Output("Get Header Information\n");
    apply_header_values(h);
    g_loader.headerVersion = HEADER_VERSION_CURRENT;
    g_LoaderConsole->Output("InitVSLFunctions\n");
    // The table is filled once per pass, whatever the number of headers.
    if (g_loader.builtinsRegistered) return;
    g_loader.builtinsRegistered = true;
    BuiltinRegistrationOptions options;
    options.dataVersion2 = GetGameDataHeader().dataVersion2;
    options.steam = GetCommandLineSettings().steam;
    RegisterBuiltinFunctionGroups(options);
}

void patch_variable_references() {
    if (!g_loader.records.variables) return;
    const ReferenceKind kind =
        bytecode_version() >= BYTECODE_NEWER_LAYOUTS ? ReferenceKind::VARIABLE : ReferenceKind::VARIABLE_OLDER;
    for (const ReferenceChainRecord& v : g_loader.records.variables->variables) {
        const int32_t id = GetOrAddVariableId(v.name);
        if (id < 0) stop_on_missing_name("Error on load\nUnable to find variable %s\n", v.name);
        if (auto r = PatchReferenceChain(g_loader.image, v, id, kind); r.is_error()) refuse_game_data(r.error());
    }
}

}  // namespace

void Code_Load(const char* image, size_t size) {
    if (image == nullptr || size == 0) return;
    if (image != g_loader.image.data() || size != g_loader.image.size()) {
        g_loader.image.assign(image, size);
        parse_loaded_image();
    }
    const GameDataRecords& records = g_loader.records;
    for (const ChunkSpan& chunk : records.chunks) {
        if (chunk.size == 0) continue;
        if (IsHeaderChunkTag(chunk.tag)) {
            read_header(*records.header);
        } else if (chunk.tag == ChunkTag("STRG")) {
            g_LoaderConsole->Output("ID_STRG\n");
        } else if (chunk.tag == ChunkTag("CODE")) {
            g_LoaderConsole->Output("Code_Load()\n");
        } else if (chunk.tag == ChunkTag("VARI")) {
            g_LoaderConsole->Output("VARI_Load()\n");
            patch_variable_references();
        }
    }
}

// [SECTION] Full pass

namespace {

// Before the chunks: the option defaults. Error boxes come back on unless
// the command line turned them off.
void reset_options() {
    g_loader.options = GameOptions{};
    GetGameDataHeader().freezeWhenInactive = false;
    SetEveryErrorFatal(false);
    OptionExactBBox = false;
    GetConsoleSettings().errorBoxes = !GetCommandLineSettings().noErrors;
}

void apply_options() {
    const GameDataRecords& records = g_loader.records;
    if (records.optionsVersionUnknown || !records.options) return;
    const GameOptionsRecord& r = *records.options;
    GameOptions& o = g_loader.options;
    o.flags = r.flags;
    if (GetCommandLineSettings().inAWindow) o.flags &= ~OptionBit(OPTION_FULLSCREEN);
    o.scale = r.scale;
    o.windowColour = r.windowColour;
    o.value36 = r.value36;
    o.value40 = r.value40;
    o.value56 = r.value56;
    for (const OptionConstantRecord& c : r.constants) {
        if (std::strcmp(c.name, "@@SleepMargin") == 0) {
            // Read last, so it wins over "-sleepmargin" and the options file.
            SleepMargin = static_cast<uint32_t>(std::max(0L, std::strtol(c.value, nullptr, 10)));
            continue;
        }
        if (std::strcmp(c.name, "@@DrawColour") == 0) {
            o.hasDrawColour = true;
            o.drawColour = static_cast<uint32_t>(std::strtoul(c.value, nullptr, 0));
            continue;
        }
        if (std::strcmp(c.name, "VersionMajor") == 0) o.versionMajor = std::atoi(c.value);
        if (std::strcmp(c.name, "VersionMinor") == 0) o.versionMinor = std::atoi(c.value);
        o.constants.emplace_back(c.name, c.value);
    }
    GetGameDataHeader().freezeWhenInactive = o.has(OPTION_FREEZE_WHEN_INACTIVE);
    SetEveryErrorFatal(o.has(OPTION_EVERY_ERROR_FATAL));
    OptionExactBBox = o.has(OPTION_EXACT_BOX);
}

void read_full_header(const ChunkSpan& chunk) {
    if (chunk.tag != ChunkTag("GEN8")) g_loader.headerVersion = HEADER_VERSION_OLDER;
    const GameHeaderRecord& h = *g_loader.records.header;
    apply_header_values(h);
    GetGameDataHeader().roomOrder = h.roomOrder;
}

void patch_function_references() {
    if (!g_loader.records.functions) return;
    const ReferenceKind kind =
        bytecode_version() >= BYTECODE_NEWER_LAYOUTS ? ReferenceKind::FUNCTION : ReferenceKind::FUNCTION_OLDER;
    for (const ReferenceChainRecord& f : g_loader.records.functions->functions) {
        int32_t id = FUNCTION_ID_NONE;
        FindFunctionIdByName(f.name, &id);
        if (id < 0) stop_on_missing_name("Error on load\nUnable to find function %s\n", f.name);
        if (auto r = PatchReferenceChain(g_loader.image, f, id, kind); r.is_error()) refuse_game_data(r.error());
    }
}

// Only bytecode the interpreter will run needs its older opcodes translated.
void translate_bytecode() {
    if (g_UseCompiledCode || bytecode_version() >= BYTECODE_NEWER_LAYOUTS) return;
    for (const CodeEntryRecord& code : g_loader.records.codeEntries)
        if (auto r = TranslateOlderBytecode(g_loader.image, code); r.is_error()) refuse_game_data(r.error());
}

// False for a tag the loader does not know.
bool load_chunk(const ChunkSpan& chunk) {
    switch (chunk.tag) {
    case ChunkTag("GEN8"):
    case ChunkTag("GEN7"):
    case ChunkTag("GENL"): read_full_header(chunk); return true;
    case ChunkTag("OPTN"): apply_options(); return true;
    case ChunkTag("SCPT"): InstallLoadedScriptView(&g_loader.records.scripts, g_UseCompiledCode); return true;
    case ChunkTag("FUNC"): patch_function_references(); return true;
    case ChunkTag("CODE"): translate_bytecode(); return true;
    case ChunkTag("NINE"): g_DebugConsole->Output("Nine-slice resource type not handled yet\n"); return true;
    case ChunkTag("TAGS"):
        // A chunk of another version loads no tags; the game still runs.
        LoadTagsChunk(TagsChunkReader{
                          {reinterpret_cast<const uint8_t*>(g_loader.image.data()), g_loader.image.size()}},
                      chunk.offset);
        return true;
    default: break;
    }
    if (IsKnownChunkTag(chunk.tag)) return true;  // its records are kept for its table
    const std::string tag = ChunkTagText(chunk.tag);
    g_DebugConsole->Output("unknown Chunk %s:%d\n", tag.c_str(), static_cast<int>(chunk.tag));
    return false;
}

void resolve_links() {
    if (!g_loader.context) return;
    auto resolved = vsl::ResolveCompiledApplicationLinks();
    if (!resolved.is_error()) return;
    const std::string text = "Error on load\n" + std::string(resolved.error().message());
    GetRunServices().MessageBoxUTF8(text.c_str(), "");
    EndProcess(1);
}

}  // namespace

bool LoadGameData() {
    g_LoaderConsole->Output("LoadGameData()\n");
    g_LoaderConsole->Output("initialise everything! %p, %u\n", static_cast<const void*>(g_loader.image.data()),
                            static_cast<unsigned>(g_loader.image.size()));
    reset_options();
    if (g_loader.image.empty()) return false;

    bool known = true;
    for (const ChunkSpan& chunk : g_loader.records.chunks) {
        const std::string tag = ChunkTagText(chunk.tag);
        g_LoaderConsole->Output("Process Chunk: %s   %u  (%4.2fMB)\n", tag.c_str(), chunk.size,
                                static_cast<double>(static_cast<float>(chunk.size) * BYTES_TO_MEGABYTES));
        if (chunk.size != 0 && !load_chunk(chunk)) known = false;
    }
    resolve_links();
    if (!known) {
        g_MainConsole->Output("The game data file %s holds a chunk this program does not know\n",
                              g_loader.path.c_str());
        ProcessExitCode = 1;
    }
    return known;
}

// [SECTION] Link resolution, debug records and release

const char* GetCodeDataPointer(int32_t codeIndex) {
    return g_loader.debugFile ? DebugRecordOfCode(*g_loader.debugFile, codeIndex) : nullptr;
}

void FreeGameData() {
    RemoveLoadedScriptView();
    g_loader = LoaderState{};
    ResetGameDataHeader();
}
