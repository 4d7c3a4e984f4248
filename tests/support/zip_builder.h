#pragma once
// Zip archives built byte by byte for tests: stored (uncompressed) entries,
// local headers, the central directory and the end record.

#include <cstdint>
#include <string>
#include <vector>

namespace zip_builder {

struct ZipEntry {
    std::string name;
    std::string data;
    bool badCrc = false;  // a checksum that does not match the data
    uint32_t claimedSize = 0;  // when set, the uncompressed size the headers claim
};

inline uint32_t crc32_of(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

inline std::string make_zip(const std::vector<ZipEntry>& entries) {
    std::string out, central;
    for (const ZipEntry& e : entries) {
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const uint32_t crc = crc32_of(e.data) ^ (e.badCrc ? 1u : 0u);
        const uint32_t size = static_cast<uint32_t>(e.data.size());
        const uint32_t claimed = e.claimedSize != 0 ? e.claimedSize : size;
        const uint32_t nameLength = static_cast<uint32_t>(e.name.size());
        put32(out, 0x04034b50);
        for (uint32_t v : {20u, 0u, 0u, 0u, 0x21u}) put16(out, v);
        for (uint32_t v : {crc, size, claimed}) put32(out, v);
        put16(out, nameLength);
        put16(out, 0);
        out += e.name + e.data;

        put32(central, 0x02014b50);
        for (uint32_t v : {20u, 20u, 0u, 0u, 0u, 0x21u}) put16(central, v);
        for (uint32_t v : {crc, size, claimed}) put32(central, v);
        for (uint32_t v : {nameLength, 0u, 0u, 0u, 0u}) put16(central, v);
        put32(central, 0);
        put32(central, offset);
        central += e.name;
    }
    const uint32_t centralOffset = static_cast<uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    for (uint32_t v : {0u, 0u, static_cast<uint32_t>(entries.size()), static_cast<uint32_t>(entries.size())})
        put16(out, v);
    put32(out, static_cast<uint32_t>(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

}  // namespace zip_builder
