#include "engine/Files/Diredi/Diredi_DebugFile.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Diredi/Diredi_Image.h"

namespace {

host::Result<std::vector<uint32_t>> read_words(const GameDataReader& image, uint64_t at, uint64_t end,
                                               uint64_t* outNext) {
    if (at + 4 > end) return host::Error("a table count is cut off");
    const uint32_t count = TRY(image.u32(at));
    if (count > (end - at - 4) / 4) return host::Error("a table of " + std::to_string(count) + " entries does not fit");
    std::vector<uint32_t> words;
    words.reserve(count);
    for (uint32_t i = 0; i < count; ++i) words.push_back(TRY(image.u32(at + 4 + 4 * uint64_t{i})));
    *outNext = at + 4 + 4 * uint64_t{count};
    return words;
}

host::Result<void> read_code_map(const GameDataReader& image, const ChunkSpan& chunk, DebugSideFile& file) {
    uint64_t next = 0;
    file.entryOfCode = TRY(read_words(image, chunk.offset, chunk.end(), &next));
    file.entryOffsets = TRY(read_words(image, next, chunk.end(), &next));
    for (uint32_t offset : file.entryOffsets)
        if (offset >= image.size()) return host::Error("a debug entry lies outside the file");
    return {};
}

}  // namespace

std::string DebugSideFilePath(const std::string& gameDataPath) {
    const size_t slash = gameDataPath.find_last_of("/\\");
    const size_t dot = gameDataPath.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? gameDataPath.substr(0, dot) : gameDataPath) + ".zbdebug";
}

host::Result<DebugSideFile> ReadDebugSideFile(std::string bytes) {
    DebugSideFile file;
    file.image = std::move(bytes);
    const GameDataReader image(file.image);
    const std::vector<ChunkSpan> chunks = TRY(ReadChunkList(image));
    for (const ChunkSpan& chunk : chunks) {
        const std::string tag = ChunkTagText(chunk.tag);
        g_LoaderConsole->Output("Process Chunk: %s   %d\n", tag.c_str(), static_cast<int>(chunk.size));
        if (chunk.size == 0) continue;
        if (chunk.tag == ChunkTag("DBGI")) {
            TRY(read_code_map(image, chunk, file));
        } else if (chunk.tag == ChunkTag("SCPT")) {
            file.scriptCount = TRY(image.u32(chunk.offset));
            file.scriptRecords = chunk.offset + 4;
        } else if (chunk.tag == ChunkTag("INST")) {
            file.instanceCount = TRY(image.u32(chunk.offset));
            file.instanceRecords = chunk.offset + 4;
        }
    }
    return file;
}

const char* DebugRecordOfCode(const DebugSideFile& file, int32_t codeIndex) {
    if (codeIndex < 0 || static_cast<size_t>(codeIndex) >= file.entryOfCode.size()) return nullptr;
    const uint32_t entry = file.entryOfCode[static_cast<size_t>(codeIndex)];
    if (entry >= file.entryOffsets.size()) return nullptr;
    const uint32_t offset = file.entryOffsets[entry];
    if (offset == 0 || offset >= file.image.size()) return nullptr;
    return file.image.data() + offset;
}
