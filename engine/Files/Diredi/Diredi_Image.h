#pragma once
// Reading the game data image: little-endian fields at offsets from the
// start of the file, and the walk over the tagged chunks of its "FORM"
// container. Every read is checked against the image, so a damaged or
// crafted file gives an error that says what is wrong, never a read outside
// the image.

#include "host/result.h"

#include "engine/Files/Diredi/Diredi_Format.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The four characters of a tag; bytes that are not printable show as '?'.
std::string ChunkTagText(uint32_t tag);

// One chunk of the container: its tag, where its data starts in the image
// and how many bytes it holds.
struct ChunkSpan {
    uint32_t tag = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t end() const { return offset + size; }
};

class GameDataReader {
public:
    // `place` names the bytes in error texts: the file, or a chunk read on
    // its own so that its fields cannot reach past it.
    explicit GameDataReader(std::string_view bytes, const char* place = "the file");

    uint32_t size() const { return m_size; }
    const uint8_t* data() const { return m_data; }
    // [at, at + length) lies inside the image.
    bool contains(uint64_t at, uint64_t length) const { return at <= m_size && length <= m_size - at; }

    host::Result<uint8_t> u8(uint64_t at) const;
    host::Result<uint16_t> u16(uint64_t at) const;
    host::Result<uint32_t> u32(uint64_t at) const;
    host::Result<int32_t> i32(uint64_t at) const;
    host::Result<uint64_t> u64(uint64_t at) const;
    host::Result<float> f32(uint64_t at) const;
    // The NUL-terminated text at a string offset; null for offset 0. The
    // terminator must lie inside the image.
    host::Result<const char*> text(uint32_t offset) const;
    // `count` entries of `entrySize` bytes starting at `at` fit the image.
    host::Result<void> table(uint64_t at, uint64_t count, uint64_t entrySize) const;

private:
    host::Result<void> need(uint64_t at, uint64_t length) const;

    const uint8_t* m_data;
    uint32_t m_size;
    const char* m_place;
};

// The chunks of the container in file order. The length field must equal
// the size minus 8 and every chunk must fit the file; a chunk of size 0 is
// listed too (the passes skip it).
host::Result<std::vector<ChunkSpan>> ReadChunkList(const GameDataReader& image);

// "<prefix><error>": gives a low-level error the place where it happened.
host::Error ErrorIn(std::string_view prefix, const host::Error& error);
