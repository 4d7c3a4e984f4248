// Buffers: typed writes and reads of 64 KiB worth of values per iteration,
// for the types sockets and files use most (u8, s32, f64 and texts), into a
// grow buffer that starts empty and into one already at its size; then
// base64 both ways, CRC-32 and SHA-1 over 1 MiB, and a zlib round trip.
#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Platform/MemoryManager.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

constexpr int32_t BLOCK = 64 * 1024;
constexpr int32_t MEGABYTE = 1024 * 1024;

Value sample_value(int32_t type) {
    switch (type) {
    case BUFFER_STRING: return Value::string("PRIVMSG #channel :hello");
    case BUFFER_F64: return Value::real(3.25);
    default: return Value::real(77);
    }
}

int32_t value_bytes(int32_t type) { return type == BUFFER_STRING ? 24 : BufferTypeSize(type); }

// Arguments: value type, 1 when the buffer starts empty and grows.
void typed_write(benchmark::State& state) {
    MemEnablePools();
    const auto type = static_cast<int32_t>(state.range(0));
    const bool grows = state.range(1) != 0;
    const int32_t count = BLOCK / value_bytes(type);
    const Value value = sample_value(type);
    Buffer_Standard sized(BLOCK, buffer_fixed, 1);
    for (auto _ : state) {
        Buffer_Standard fresh(0, buffer_grow, 1);
        IBuffer& b = grows ? static_cast<IBuffer&>(fresh) : sized;
        b.Seek(0, 0);
        for (int32_t i = 0; i < count; ++i) b.Write(type, value.raw());
        benchmark::DoNotOptimize(b.data);
    }
    state.SetBytesProcessed(state.iterations() * int64_t{count} * value_bytes(type));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(typed_write)
    ->ArgNames({"type", "grows"})
    ->Args({BUFFER_U8, 0})
    ->Args({BUFFER_S32, 0})
    ->Args({BUFFER_F64, 0})
    ->Args({BUFFER_STRING, 0})
    ->Args({BUFFER_U8, 1})
    ->Args({BUFFER_S32, 1});

void typed_read(benchmark::State& state) {
    MemEnablePools();
    const auto type = static_cast<int32_t>(state.range(0));
    const int32_t count = BLOCK / value_bytes(type);
    const Value value = sample_value(type);
    Buffer_Standard b(BLOCK, buffer_fixed, 1);
    for (int32_t i = 0; i < count; ++i) b.Write(type, value.raw());
    Value out;
    for (auto _ : state) {
        b.Seek(0, 0);
        for (int32_t i = 0; i < count; ++i) b.Read(type, out.out());
        benchmark::DoNotOptimize(out.raw().bits);
    }
    state.SetBytesProcessed(state.iterations() * int64_t{count} * value_bytes(type));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(typed_read)->ArgName("type")->Arg(BUFFER_U8)->Arg(BUFFER_S32)->Arg(BUFFER_F64)->Arg(BUFFER_STRING);

// 1 MiB of mixed bytes, the way socket payloads and files look.
Buffer_Standard& megabyte() {
    static Buffer_Standard* const b = [] {
        auto* out = new Buffer_Standard(MEGABYTE, buffer_grow, 1);
        std::mt19937 rng(11);
        for (int32_t i = 0; i < MEGABYTE; ++i) out->data[i] = static_cast<uint8_t>(i % 7 == 0 ? rng() : 'a' + i % 26);
        out->used = MEGABYTE;
        return out;
    }();
    return *b;
}

void base64_encode(benchmark::State& state) {
    MemEnablePools();
    Buffer_Standard& b = megabyte();
    Value text;
    for (auto _ : state) b.Base64Encode(text.out(), 0, -1);
    state.SetBytesProcessed(state.iterations() * MEGABYTE);
}
BENCHMARK(base64_encode);

void base64_decode(benchmark::State& state) {
    MemEnablePools();
    Value text;
    megabyte().Base64Encode(text.out(), 0, -1);
    const std::string copy(text.as_string());
    for (auto _ : state) {
        Buffer_Standard b;
        b.Base64Decode(copy.c_str(), 0, -1);
        benchmark::DoNotOptimize(b.data);
    }
    state.SetBytesProcessed(state.iterations() * MEGABYTE);
}
BENCHMARK(base64_decode);

void crc32_megabyte(benchmark::State& state) {
    Value crc;
    for (auto _ : state) megabyte().CRC32(crc.out(), 0, -1);
    state.SetBytesProcessed(state.iterations() * MEGABYTE);
}
BENCHMARK(crc32_megabyte);

void sha1_megabyte(benchmark::State& state) {
    Value digest;
    for (auto _ : state) megabyte().SHA1(digest.out(), 0, -1);
    state.SetBytesProcessed(state.iterations() * MEGABYTE);
}
BENCHMARK(sha1_megabyte);

void zlib_round_trip(benchmark::State& state) {
    MemEnablePools();
    for (auto _ : state) {
        int32_t packedLength = 0;
        uint8_t* packed = megabyte().Compress(0, -1, &packedLength);
        Buffer_Standard stream(packed, packedLength, buffer_grow, 1, true);
        stream.used = packedLength;
        int32_t length = 0;
        uint8_t* unpacked = stream.Decompress(&length);
        benchmark::DoNotOptimize(unpacked);
        MemFree(unpacked);
    }
    state.SetBytesProcessed(state.iterations() * MEGABYTE);
}
BENCHMARK(zlib_round_trip)->Unit(benchmark::kMillisecond);

}  // namespace
