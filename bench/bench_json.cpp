// JSON reading and writing of a 5 MB deck-like document (decks of buttons,
// each with its list of commands), ours against json-c on the same text:
// - Read: text to document (ours) / text to json-c objects;
// - Decode: json_decode, text to owned maps and lists, as the application loads a deck;
// - Encode: json_encode of those maps / json-c printing its objects (spaced form);
// - Parse and Stringify: json_parse (text to structs and arrays) and json_stringify of them.
// Decode also reports the bytes the decoded maps and lists hold.
#include "engine/Files/Function/Function_Json.h"
#include "engine/Files/Function/Function_JsonText.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Platform/MemoryManager.h"

#include <json-c/json.h>

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

constexpr size_t TARGET_BYTES = 5u << 20;

void member(std::string& out, bool first, const char* key) { json_text::member_key(out, first, key); }

void command(std::string& out, std::mt19937& rng, int index) {
    static const char* const TEXTS[] = {
        "Scene \\/ Main", "Hello chat, welcome to the stream!", "!so @{user}", "C:\\\\Sounds\\\\airhorn.ogg",
        "Caf\xC3\xA9 \xF0\x9F\x8E\x89 time", "obs:SetCurrentProgramScene", "",
    };
    json_text::open_object(out);
    member(out, true, "type");
    json_text::write_double(out, static_cast<double>(rng() % 120));
    member(out, false, "text");
    json_text::write_string(out, TEXTS[rng() % std::size(TEXTS)]);
    member(out, false, "delay");
    json_text::write_double(out, (rng() % 5000) / 1000.0);
    member(out, false, "enabled");
    json_text::write_bool(out, (rng() & 1) != 0);
    member(out, false, "order");
    json_text::write_int(out, index);
    member(out, false, "options");
    json_text::open_object(out);
    member(out, true, "volume");
    json_text::write_double(out, (rng() % 100) / 100.0);
    member(out, false, "target");
    json_text::write_string(out, "source_" + std::to_string(rng() % 64));
    json_text::close_object(out);
    json_text::close_object(out);
}

void button(std::string& out, std::mt19937& rng, int index) {
    json_text::open_object(out);
    member(out, true, "id");
    json_text::write_string(out, "btn-" + std::to_string(rng()));
    member(out, false, "label");
    json_text::write_string(out, "Button " + std::to_string(index));
    member(out, false, "x");
    json_text::write_double(out, index % 8);
    member(out, false, "y");
    json_text::write_double(out, index / 8);
    member(out, false, "colour");
    json_text::write_double(out, rng() & 0xFFFFFF);
    member(out, false, "image");
    json_text::write_string(out, "image\\icons\\icon" + std::to_string(rng() % 300) + ".png");
    member(out, false, "commands");
    json_text::open_array(out);
    const int commands = 2 + static_cast<int>(rng() % 7);
    for (int c = 0; c < commands; ++c) {
        json_text::item_separator(out, c == 0);
        command(out, rng, c);
    }
    json_text::close_array(out);
    json_text::close_object(out);
}

const std::string& deck_text() {
    static const std::string text = [] {
        std::mt19937 rng(2024);
        std::string out;
        json_text::open_object(out);
        member(out, true, "version");
        json_text::write_double(out, 3);
        member(out, false, "decks");
        json_text::open_array(out);
        for (int d = 0; out.size() < TARGET_BYTES; ++d) {
            json_text::item_separator(out, d == 0);
            json_text::open_object(out);
            member(out, true, "name");
            json_text::write_string(out, "Deck " + std::to_string(d));
            member(out, false, "buttons");
            json_text::open_array(out);
            for (int b = 0; b < 48; ++b) {
                json_text::item_separator(out, b == 0);
                button(out, rng, b);
            }
            json_text::close_array(out);
            json_text::close_object(out);
        }
        json_text::close_array(out);
        json_text::close_object(out);
        return out;
    }();
    return text;
}

int32_t decode(const std::string& text) {
    Value arg = Value::string(text);
    RValue raw = arg.raw();
    Value result;
    F_json_decode(*result.out(), nullptr, nullptr, 1, &raw);
    return static_cast<int32_t>(result.as_real());
}

void BM_JsonRead_Ours(benchmark::State& state) {
    const std::string& text = deck_text();
    json_text::Document doc;
    for (auto _ : state) {
        const bool ok = json_text::read(text, doc);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["nodes"] = doc.size();
}

void BM_JsonRead_JsonC(benchmark::State& state) {
    const std::string& text = deck_text();
    for (auto _ : state) {
        json_tokener* tok = json_tokener_new_ex(JSON_TOKENER_DEFAULT_DEPTH * 4);
        json_object* obj = json_tokener_parse_ex(tok, text.c_str(), static_cast<int>(text.size()));
        benchmark::DoNotOptimize(obj);
        state.PauseTiming();
        json_object_put(obj);
        json_tokener_free(tok);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_JsonDecode_Ours(benchmark::State& state) {
    MemEnablePools();
    const std::string& text = deck_text();
    for (auto _ : state) {
        const int32_t map = decode(text);
        benchmark::DoNotOptimize(map);
        state.PauseTiming();
        DsMapDestroyByIndex(map);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_JsonDecodeHeld_Ours(benchmark::State& state) {
    MemEnablePools();
    const std::string& text = deck_text();
    int64_t held = 0;
    tagIConsole* const console = g_MainConsole;
    g_MainConsole = nullptr;  // no totals line on the benchmark's output
    for (auto _ : state) {
        const int64_t before = MemReportUsage(nullptr, nullptr);
        const int32_t map = decode(text);
        held = MemReportUsage(nullptr, nullptr) - before;
        DsMapDestroyByIndex(map);
    }
    g_MainConsole = console;
    state.counters["held_MB"] = static_cast<double>(held) / (1 << 20);
    state.counters["text_MB"] = static_cast<double>(text.size()) / (1 << 20);
}

Value parse(const std::string& text) {
    Value arg = Value::string(text);
    RValue raw = arg.raw();
    Value result;
    F_json_parse(*result.out(), nullptr, nullptr, 1, &raw);
    return result;
}

void BM_JsonParse_Ours(benchmark::State& state) {
    MemEnablePools();
    const std::string& text = deck_text();
    for (auto _ : state) {
        Value value = parse(text);
        benchmark::DoNotOptimize(value.raw());
        state.PauseTiming();
        value = Value();
        GCFreeAllObjects();  // nothing else lives here; no collector runs in a benchmark
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_JsonStringify_Ours(benchmark::State& state) {
    MemEnablePools();
    Value value = parse(deck_text());
    size_t bytes = 0;
    for (auto _ : state) {
        Value out;
        RValue arg = value.raw();
        F_json_stringify(*out.out(), nullptr, nullptr, 1, &arg);
        bytes = out.as_string().size();
        benchmark::DoNotOptimize(bytes);
    }
    value = Value();
    GCFreeAllObjects();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_JsonEncode_Ours(benchmark::State& state) {
    MemEnablePools();
    const int32_t map = decode(deck_text());
    size_t bytes = 0;
    for (auto _ : state) {
        Value out;
        MapToJsonText(map, out.out());
        bytes = out.as_string().size();
        benchmark::DoNotOptimize(bytes);
    }
    DsMapDestroyByIndex(map);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_JsonEncode_JsonC(benchmark::State& state) {
    const std::string& text = deck_text();
    json_tokener* tok = json_tokener_new_ex(JSON_TOKENER_DEFAULT_DEPTH * 4);
    json_object* obj = json_tokener_parse_ex(tok, text.c_str(), static_cast<int>(text.size()));
    size_t bytes = 0;
    for (auto _ : state) {
        size_t length = 0;
        const char* printed = json_object_to_json_string_length(obj, JSON_C_TO_STRING_SPACED, &length);
        benchmark::DoNotOptimize(printed);
        bytes = length;
    }
    json_object_put(obj);
    json_tokener_free(tok);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

}  // namespace

BENCHMARK(BM_JsonRead_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonRead_JsonC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonDecode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonDecodeHeld_Ours)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_JsonParse_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonEncode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonStringify_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonEncode_JsonC)->Unit(benchmark::kMillisecond);
