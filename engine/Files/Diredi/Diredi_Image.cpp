#include "engine/Files/Diredi/Diredi_Image.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t CONTAINER_HEADER_SIZE = 8;
constexpr uint32_t CHUNK_HEADER_SIZE = 8;

std::string number(uint64_t n) { return std::to_string(n); }

}  // namespace

std::string ChunkTagText(uint32_t tag) {
    std::string text(4, '?');
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>(tag >> (8 * i));
        if (c >= 0x20 && c < 0x7F) text[static_cast<size_t>(i)] = static_cast<char>(c);
    }
    return text;
}

host::Error ErrorIn(std::string_view prefix, const host::Error& error) {
    std::string text(prefix);
    text.append(error.message());
    return host::Error(std::move(text));
}

GameDataReader::GameDataReader(std::string_view bytes, const char* place)
    : m_data(reinterpret_cast<const uint8_t*>(bytes.data())),
      // Offsets are 32-bit: anything past 4 GiB cannot be named and is not looked at.
      m_size(static_cast<uint32_t>(std::min<size_t>(bytes.size(), std::numeric_limits<uint32_t>::max()))),
      m_place(place) {}

host::Result<void> GameDataReader::need(uint64_t at, uint64_t length) const {
    if (contains(at, length)) return {};
    return host::Error("offset " + number(at) + " (" + number(length) + " bytes) lies outside " + m_place + " of " +
                       number(m_size) + " bytes");
}

host::Result<uint8_t> GameDataReader::u8(uint64_t at) const {
    TRY(need(at, 1));
    return m_data[at];
}

host::Result<uint16_t> GameDataReader::u16(uint64_t at) const {
    TRY(need(at, 2));
    return static_cast<uint16_t>(m_data[at] | m_data[at + 1] << 8);
}

host::Result<uint32_t> GameDataReader::u32(uint64_t at) const {
    TRY(need(at, 4));
    const uint8_t* p = m_data + at;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

host::Result<int32_t> GameDataReader::i32(uint64_t at) const { return static_cast<int32_t>(TRY(u32(at))); }

host::Result<uint64_t> GameDataReader::u64(uint64_t at) const {
    const uint64_t low = TRY(u32(at));
    const uint64_t high = TRY(u32(at + 4));
    return low | high << 32;
}

host::Result<float> GameDataReader::f32(uint64_t at) const {
    const uint32_t bits = TRY(u32(at));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

host::Result<const char*> GameDataReader::text(uint32_t offset) const {
    if (offset == 0) return static_cast<const char*>(nullptr);
    if (offset >= m_size)
        return host::Error("text offset " + number(offset) + " lies outside " + m_place + " of " + number(m_size) +
                           " bytes");
    if (std::memchr(m_data + offset, '\0', m_size - offset) == nullptr)
        return host::Error("the text at offset " + number(offset) + " runs past the end of " + m_place);
    return reinterpret_cast<const char*>(m_data + offset);
}

host::Result<void> GameDataReader::table(uint64_t at, uint64_t count, uint64_t entrySize) const {
    // count comes from the file: compare without multiplying past 64 bits.
    if (at > m_size || (entrySize != 0 && count > (m_size - at) / entrySize))
        return host::Error("a table of " + number(count) + " entries of " + number(entrySize) + " bytes at offset " +
                           number(at) + " does not fit " + m_place + " of " + number(m_size) + " bytes");
    return {};
}

host::Result<std::vector<ChunkSpan>> ReadChunkList(const GameDataReader& image) {
    if (image.size() < CONTAINER_HEADER_SIZE)
        return host::Error("the file is " + number(image.size()) + " bytes long, too short for a game data file");
    const uint32_t length = TRY(image.u32(4));
    if (length != image.size() - CONTAINER_HEADER_SIZE)
        return host::Error("its length field says " + number(length) + " bytes follow the header, but " +
                           number(image.size() - CONTAINER_HEADER_SIZE) + " do");

    std::vector<ChunkSpan> chunks;
    uint32_t at = CONTAINER_HEADER_SIZE;
    while (at < image.size()) {
        if (!image.contains(at, CHUNK_HEADER_SIZE))
            return host::Error("the chunk header at offset " + number(at) + " is cut off by the end of the file");
        ChunkSpan chunk;
        chunk.tag = TRY(image.u32(at));
        chunk.size = TRY(image.u32(at + 4));
        chunk.offset = at + CHUNK_HEADER_SIZE;
        if (!image.contains(chunk.offset, chunk.size))
            return host::Error("chunk " + ChunkTagText(chunk.tag) + " at offset " + number(at) + " claims " +
                               number(chunk.size) + " bytes, but only " + number(image.size() - chunk.offset) +
                               " remain");
        chunks.push_back(chunk);
        at = chunk.end();
    }
    return chunks;
}
