#include "engine/Files/Diredi/Diredi_Code.h"

#include <cstring>

namespace {

constexpr uint8_t OLD_TO_NEW_OPCODE[32] = {
    0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
    20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31,
};
constexpr uint8_t OPCODE_COMPARE = 21;
constexpr uint32_t VARIABLE_KEPT_BITS = 0xF8000000u;  // the top five
constexpr uint32_t VARIABLE_ID_BITS = 0x07FFFFFFu;

uint32_t load(const std::string& image, uint64_t at) {
    uint32_t word;
    std::memcpy(&word, image.data() + at, sizeof word);
    return word;  // the image is little-endian, as is every machine we build for
}

void store(std::string& image, uint64_t at, uint32_t word) { std::memcpy(image.data() + at, &word, sizeof word); }

// The low `bits` bits of a word as a signed number.
int64_t signed_low_bits(uint32_t word, int bits) {
    const uint32_t mask = (1u << bits) - 1;
    const uint32_t value = word & mask;
    const uint32_t sign = 1u << (bits - 1);
    return (value & sign) != 0 ? static_cast<int64_t>(value) - (int64_t{1} << bits) : static_cast<int64_t>(value);
}

}  // namespace

host::Result<void> PatchReferenceChain(std::string& image, const ReferenceChainRecord& chain, int32_t id,
                                       ReferenceKind kind) {
    const bool wordAfter = kind != ReferenceKind::FUNCTION;
    int64_t address = chain.firstAddress;
    for (int32_t n = 0; n < chain.occurrences; ++n) {
        const int64_t at = address + (wordAfter ? 4 : 0);
        if (address < 0 || at + 4 > static_cast<int64_t>(image.size()))
            return host::Error("reference " + std::to_string(n) + " of " + std::string(chain.name) + " at " +
                               std::to_string(address) + " lies outside the file");
        const uint32_t old = load(image, static_cast<uint64_t>(at));
        switch (kind) {
        case ReferenceKind::VARIABLE:
        case ReferenceKind::VARIABLE_OLDER:
            store(image, static_cast<uint64_t>(at),
                  (old & VARIABLE_KEPT_BITS) | (static_cast<uint32_t>(id) & VARIABLE_ID_BITS));
            address += signed_low_bits(old, kind == ReferenceKind::VARIABLE ? 28 : 29);
            break;
        case ReferenceKind::FUNCTION:
        case ReferenceKind::FUNCTION_OLDER:
            store(image, static_cast<uint64_t>(at), static_cast<uint32_t>(id));
            address += static_cast<int32_t>(old);
            break;
        }
    }
    return {};
}

host::Result<void> TranslateOlderBytecode(std::string& image, const CodeEntryRecord& code) {
    if (!code.ownsBytecode) return {};
    uint64_t at = code.bytecodeOffset;
    const uint64_t end = at + code.length;
    if (end > image.size())
        return host::Error("the bytecode of " + std::string(code.name ? code.name : "") + " runs past the file");
    while (at < end) {
        if (end - at < 4) return host::Error("an instruction at " + std::to_string(at) + " is cut off");
        uint32_t word = load(image, at);
        const uint32_t top = word >> 24;
        const uint32_t opcode = OLD_TO_NEW_OPCODE[top & 0x1F];
        word = (word & 0x00FFFFFFu) | ((top & 0xE0u) | opcode) << 24;
        if (opcode == OPCODE_COMPARE) word = (word & ~0xFF00u) | ((top - 16) & 0xFFu) << 8;
        store(image, at, word);
        uint64_t size = 4;
        if (top & INSTRUCTION_HAS_OPERAND) size += OPERAND_SIZES[(word >> 16) & 0xF];
        if (end - at < size) return host::Error("an operand at " + std::to_string(at) + " runs past the code");
        at += size;
    }
    return {};
}
