#pragma once
// Little-endian chunk bytes laid out from a known file offset, with slots
// patched once what they point at is written.

#include <cstdint>
#include <cstring>
#include <string>

namespace mkdatawin {

class ChunkBytes {
public:
    explicit ChunkBytes(uint32_t base) : m_base(base) {}
    uint32_t at() const { return m_base + static_cast<uint32_t>(m_bytes.size()); }
    void u16(uint16_t v) {
        m_bytes.push_back(static_cast<char>(v));
        m_bytes.push_back(static_cast<char>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    uint32_t reserve() {
        const uint32_t where = at();
        u32(0);
        return where;
    }
    void patch(uint32_t where, uint32_t value) {
        for (int i = 0; i < 4; ++i) m_bytes[where - m_base + static_cast<uint32_t>(i)] = static_cast<char>(value >> (8 * i));
    }
    void align() {
        while (m_bytes.size() % 4) m_bytes.push_back(0);
    }
    uint32_t text(const std::string& s) {
        const uint32_t where = at();
        m_bytes.append(s);
        m_bytes.push_back(0);
        align();
        return where;
    }
    void raw(const std::string& s) { m_bytes.append(s); }
    uint32_t begin(const char* tag) {
        m_bytes.append(tag, 4);
        return reserve();
    }
    void end(uint32_t sizeAt) { patch(sizeAt, at() - sizeAt - 4); }
    std::string take() { return std::move(m_bytes); }

private:
    uint32_t m_base;
    std::string m_bytes;
};

}  // namespace mkdatawin
