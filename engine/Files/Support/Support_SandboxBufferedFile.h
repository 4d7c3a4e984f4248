#pragma once
// Buffered files: a file opened through the sandbox is read whole into
// memory, worked on there and written back whole (atomically) when it is
// closed. The text-file and binary-file built-ins sit on these.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct BufferedFile {
    std::string data;
    int64_t position = 0;  // may pass the end; reads there find nothing
    bool isText = false;
    // The name as given, resolved again for writing at close; none for a
    // file that is never written back.
    std::optional<std::string> writePath;
};

// Mode letters in any order: t text, r read, w write, a append, + update
// (others ignored). r and a load the file (bundle first, then save area);
// w, a and + write it back at close, and without a loaded file start empty.
// Null for an empty name, for a missing file opened only to read, and for
// a name the sandbox refuses to write. In text mode a leading UTF-8
// byte-order mark is skipped.
std::unique_ptr<BufferedFile> BufferedFileOpen(std::string_view name, std::string_view mode);
// A read-only file over a copy of text.
std::unique_ptr<BufferedFile> BufferedFileFromText(std::string_view text);
// Writes back when the file was opened for writing; false when that failed.
bool BufferedFileClose(std::unique_ptr<BufferedFile> file);

// The next byte as a signed 8-bit value; at the end -1, and the position
// still moves on.
int32_t BufferedFileGetChar(BufferedFile& file);
// Skips white space, then reads a number as C's strtod does (in the C
// locale); 0 and no move when there is none.
double BufferedFileReadReal(BufferedFile& file);
// Bytes moved.
size_t BufferedFileRead(BufferedFile& file, void* memory, size_t itemSize, size_t count);
size_t BufferedFileWrite(BufferedFile& file, const void* memory, size_t itemSize, size_t count);
// Every '\n' not preceded by '\r' is written as "\r\n"; the bytes written.
size_t BufferedFileWriteText(BufferedFile& file, std::string_view text);
// Origin 0 start, 1 current, 2 end (positions never go below 0); any other
// origin only reports the position.
int64_t BufferedFileSeek(BufferedFile& file, int64_t offset, int32_t origin);
int64_t BufferedFileTell(const BufferedFile& file);
bool BufferedFileEOF(const BufferedFile& file);
// At the end, or the next byte is '\r' or '\n'.
bool BufferedFileEOLN(const BufferedFile& file);
