// The application's string_split on texts of 64 KB to 1 MB: short words
// between commas, with now and then a two-byte character. The time per byte
// should stay the same as the text grows.
#include "app/core/utils/utils.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Variable/Variable_Table.h"
#include "engine/vsl/vsl_register.h"
#include "engine/vsl/vsl_vars.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

bool links_ready() {
    static const bool ready = [] {
        FreeBuiltinFunctionTable();
        RegisterCameraBuiltinRows();
        RegisterBuiltinFunctionGroups(BuiltinRegistrationOptions{});
        InitBuiltinVariables();
        const auto resolved = vsl::ResolveCompiledApplicationLinks();
        if (resolved.is_error()) fprintf(stderr, "%.*s\n", static_cast<int>(resolved.error().message().size()), resolved.error().message().data());
        return !resolved.is_error();
    }();
    return ready;
}

std::string words(int64_t bytes) {
    std::string text;
    for (int64_t i = 0; static_cast<int64_t>(text.size()) < bytes; ++i)
        text += (i % 16 == 0 ? "caf\xC3\xA9" : "word") + std::to_string(i % 1000) + ",";
    text.resize(static_cast<size_t>(bytes));
    return text;
}

void BM_StringSplit(benchmark::State& state) {
    if (!links_ready()) {
        state.SkipWithError("application links did not resolve");
        return;
    }
    const std::string text = words(state.range(0));
    for (auto _ : state) {
        const Value pieces = vsl::run_script(vsl_Script_string_split, ",", text);
        benchmark::DoNotOptimize(pieces.raw());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StringSplit)->ArgName("bytes")->Arg(64 << 10)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
