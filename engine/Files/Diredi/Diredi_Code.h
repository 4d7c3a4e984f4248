#pragma once
// The loader's changes to the bytecode of the game data image: references
// to variables and functions patched with their identifiers, and the
// instructions of older files translated to the current opcodes. Every
// step of a reference chain and every instruction is checked against the
// image first.

#include "engine/Files/Diredi/Diredi_ChunkRecords.h"
#include "host/result.h"

#include <cstdint>
#include <string>

enum class ReferenceKind {
    VARIABLE,        // the word after the reference takes the identifier's low 27 bits
    VARIABLE_OLDER,  // the same, with a 29-bit step
    FUNCTION,        // the word at the reference becomes the identifier
    FUNCTION_OLDER,  // the word after the reference becomes the identifier
};

// Walks `chain.occurrences` references from `chain.firstAddress`, writing
// `id` into each. An address outside the image stops the walk with an error
// (words already written stay written).
host::Result<void> PatchReferenceChain(std::string& image, const ReferenceChainRecord& chain, int32_t id,
                                       ReferenceKind kind);

// Older bytecode: each instruction's opcode (low five bits of its top byte)
// becomes the current one; a comparison keeps its kind in bits 8..15.
host::Result<void> TranslateOlderBytecode(std::string& image, const CodeEntryRecord& code);
