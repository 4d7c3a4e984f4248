// The tables of open binary and text files and their built-ins.
//
// [SECTION] Tables
// [SECTION] Binary files
// [SECTION] Text files: opening and closing
// [SECTION] Text files: reading
// [SECTION] Text files: writing
#include "engine/Files/Function/Function_File.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Function/Function_FileInternal.h"
#include "engine/Files/Networking/Networking_Http.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Files/Support/Support_SandboxBufferedFile.h"
#include "engine/Services/Services_RunSteps.h"

#include <array>
#include <charconv>
#include <memory>
#include <string>

// [SECTION] Tables

namespace {

enum BinaryMode : int32_t { BINARY_READ = 0, BINARY_WRITE = 1, BINARY_READ_WRITE = 2 };
enum TextState : int32_t { TEXT_CLOSED = 0, TEXT_READING = 1, TEXT_WRITING = 2 };

struct BinarySlot {
    std::string path;
    int32_t mode = BINARY_READ;
    std::unique_ptr<BufferedFile> file;
    bool open = false;
};

struct TextSlot {
    std::string path;
    std::unique_ptr<BufferedFile> file;
    int32_t state = TEXT_CLOSED;
};

std::array<BinarySlot, FILE_SLOT_COUNT> g_binary;
std::array<TextSlot, FILE_SLOT_COUNT> g_text;

constexpr const char* MAXIMUM_EXCEEDED = "Cannot open another file (maximum exceeded).";
constexpr const char* FAILED_TO_OPEN = "ERROR!!! :: Failed to open file: %s\n";

bool in_range(int32_t handle) { return handle >= 1 && handle < FILE_SLOT_COUNT; }

// A binary slot that is open, or null.
BinarySlot* open_binary(int32_t handle) {
    if (!in_range(handle) || !g_binary[handle].open) return nullptr;
    return &g_binary[handle];
}

// A text slot in the state needed, or null.
TextSlot* text_in_state(int32_t handle, int32_t state) {
    if (!in_range(handle) || g_text[handle].state != state) return nullptr;
    return &g_text[handle];
}

void close_binary(BinarySlot& slot) {
    if (slot.file) BufferedFileClose(std::move(slot.file));
    slot = BinarySlot{};
}

void close_text(TextSlot& slot) {
    if (slot.file) BufferedFileClose(std::move(slot.file));
    slot = TextSlot{};
}

template <class Slot, class IsFree>
int32_t free_slot(std::array<Slot, FILE_SLOT_COUNT>& table, IsFree is_free) {
    for (int32_t i = 1; i < FILE_SLOT_COUNT; ++i)
        if (is_free(table[i])) return i;
    return -1;
}

// Where a file to read is: the save area when it is there, else the bundle.
// Empty when neither has it.
std::string resolve_existing(std::string_view name) {
    if (FileExistsInSaveArea(name)) return ResolveSavePath(name);
    if (FileExistsInBundle(name)) return ResolveBundlePath(name);
    return {};
}

}  // namespace

void FileCloseAllBinary() {
    for (BinarySlot& slot : g_binary) close_binary(slot);
    StopAllHttpWorkers();
    FreeAllRequests();
}

void CloseTextFileSlots() {
    for (TextSlot& slot : g_text) slot = TextSlot{};
}

void ResetFileSlots() {
    for (BinarySlot& slot : g_binary) slot = BinarySlot{};
    CloseTextFileSlots();
}

// [SECTION] Binary files

void F_file_bin_open(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FileReturnReal(result, -1);
    const std::string name = ArgString(args, 0);
    const int32_t mode = ArgInt32(args, 1);
    const int32_t handle = free_slot(g_binary, [](const BinarySlot& s) { return !s.open; });
    if (handle < 0) {
        ReportRuntimeErrorText(MAXIMUM_EXCEEDED);
        return;
    }
    BinarySlot& slot = g_binary[handle];
    close_binary(slot);
    std::string path = resolve_existing(name);
    if (path.empty()) path = ResolveSavePath(name);
    if (mode != BINARY_READ) CreateParentDirectory(path);
    const char* letters = mode == BINARY_READ ? "rb" : mode == BINARY_WRITE ? "wb" : "rw";
    slot.file = BufferedFileOpen(path, letters);
    if (!slot.file) {
        g_DebugConsole->Output("Error opening binary file %s\n", name.c_str());
        return;
    }
    slot.path = std::move(path);
    slot.mode = mode;
    slot.open = true;
    FileReturnReal(result, handle);
}

void F_file_bin_rewrite(RValue&, CInstance*, CInstance*, int, RValue* args) {
    BinarySlot* slot = open_binary(ArgInt32(args, 0));
    if (slot == nullptr) {
        ReportRuntimeErrorText("Trying to rewrite unopened file.");
        return;
    }
    if (slot->file) BufferedFileClose(std::move(slot->file));
    slot->file = BufferedFileOpen(slot->path, "wb+");
    slot->mode = BINARY_WRITE;
}

void F_file_bin_close(RValue&, CInstance*, CInstance*, int, RValue* args) {
    BinarySlot* slot = open_binary(ArgInt32(args, 0));
    if (slot == nullptr) {
        ReportRuntimeErrorText("Trying to close unopened file.");
        return;
    }
    close_binary(*slot);
}

namespace {

// The open slot's file, or null after "File is not opened.".
BinarySlot* binary_argument(const RValue* args) {
    BinarySlot* slot = open_binary(ArgInt32(args, 0));
    if (slot == nullptr) ReportRuntimeErrorText("File is not opened.");
    return slot;
}

}  // namespace

void F_file_bin_position(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FileReturnReal(result, 0);
    BinarySlot* slot = binary_argument(args);
    if (slot != nullptr && slot->file) FileReturnReal(result, static_cast<double>(BufferedFileTell(*slot->file)));
}

void F_file_bin_size(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FileReturnReal(result, 0);
    BinarySlot* slot = binary_argument(args);
    if (slot == nullptr || !slot->file) return;
    BufferedFile& file = *slot->file;
    const int64_t position = BufferedFileTell(file);
    const int64_t size = BufferedFileSeek(file, 0, 2);
    BufferedFileSeek(file, position, 0);
    FileReturnReal(result, static_cast<double>(size));
}

void F_file_bin_seek(RValue&, CInstance*, CInstance*, int, RValue* args) {
    BinarySlot* slot = binary_argument(args);
    if (slot != nullptr && slot->file) BufferedFileSeek(*slot->file, ArgInt32(args, 1), 0);
}

void F_file_bin_read_byte(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FileReturnReal(result, 0);
    BinarySlot* slot = binary_argument(args);
    if (slot == nullptr) return;
    if (slot->mode == BINARY_WRITE || !slot->file || BufferedFileEOF(*slot->file)) {
        ReportRuntimeErrorText("Error reading byte.");
        return;
    }
    FileReturnReal(result, static_cast<uint8_t>(BufferedFileGetChar(*slot->file)));
}

void F_file_bin_write_byte(RValue&, CInstance*, CInstance*, int, RValue* args) {
    BinarySlot* slot = binary_argument(args);
    if (slot == nullptr || slot->mode == BINARY_READ || !slot->file) return;
    const auto byte = static_cast<uint8_t>(ArgInt32(args, 1) & 0xFF);
    BufferedFileWrite(*slot->file, &byte, 1, 1);
}

// [SECTION] Text files: opening and closing

namespace {

// The first closed slot, or -1 after the "maximum exceeded" error.
int32_t free_text_slot() {
    const int32_t handle = free_slot(g_text, [](const TextSlot& s) { return s.state == TEXT_CLOSED; });
    if (handle < 0) ReportRuntimeErrorText(MAXIMUM_EXCEEDED);
    return handle;
}

// Fills the slot and gives its handle, or -1 with the console line.
void open_text(RValue& result, int32_t handle, const std::string& name, std::string path, const char* mode,
               int32_t state) {
    std::unique_ptr<BufferedFile> file = path.empty() ? nullptr : BufferedFileOpen(path, mode);
    if (!file) {
        g_DebugConsole->Output(FAILED_TO_OPEN, name.c_str());
        return;
    }
    TextSlot& slot = g_text[handle];
    slot.path = std::move(path);
    slot.file = std::move(file);
    slot.state = state;
    FileReturnReal(result, handle);
}

}  // namespace

void F_file_text_open_read(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FileReturnReal(result, -1);
    const std::string name = ArgString(args, 0);
    const int32_t handle = free_text_slot();
    if (handle < 0) return;
    open_text(result, handle, name, resolve_existing(name), "rt", TEXT_READING);
}

void F_file_text_open_write(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FileReturnReal(result, -1);
    const std::string name = ArgString(args, 0);
    const int32_t handle = free_text_slot();
    if (handle < 0) return;
    std::string path = ResolveSavePath(name);
    CreateParentDirectory(path);
    open_text(result, handle, name, std::move(path), "w", TEXT_WRITING);
}

void F_file_text_open_append(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FileReturnReal(result, -1);
    const std::string name = ArgString(args, 0);
    const int32_t handle = free_text_slot();
    if (handle < 0) return;
    std::string path = ResolveSavePath(name);
    // Appending to a file that came with the game starts from its bytes.
    if (!path.empty() && !FileExistsInSaveArea(name)) {
        if (std::optional<std::string> original = LoadFileFromBundle(name)) SaveFileToSaveArea(path, *original);
    }
    CreateParentDirectory(path);
    open_text(result, handle, name, std::move(path), "a+", TEXT_WRITING);
}

void F_file_text_open_from_string(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FileReturnReal(result, -1);
    if (KindOf(args[0]) != VALUE_STRING) {
        g_DebugConsole->Output("ERROR!!! :: wrong type for filename\n");
        return;
    }
    const int32_t handle = free_text_slot();
    if (handle < 0) return;
    TextSlot& slot = g_text[handle];
    slot.path = "FileFromString";
    slot.file = BufferedFileFromText(StringValueText(args[0]));
    slot.state = TEXT_READING;
    FileReturnReal(result, handle);
}

void F_file_text_close(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int32_t handle = ArgInt32(args, 0);
    if (!in_range(handle)) {
        ReportRuntimeErrorText("Trying to close text file that has not been opened.");
        return;
    }
    close_text(g_text[handle]);
}

// [SECTION] Text files: reading

namespace {

// The file of a slot open for reading, or null after the error.
BufferedFile* reading(const RValue* args) {
    TextSlot* slot = text_in_state(ArgInt32(args, 0), TEXT_READING);
    if (slot == nullptr || !slot->file) {
        ReportRuntimeErrorText("File is not opened for reading.");
        return nullptr;
    }
    return slot->file.get();
}

}  // namespace

void F_file_text_read_string(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetStringValue(&result, "");
    BufferedFile* file = reading(args);
    if (file == nullptr) return;
    std::string text;
    while (!BufferedFileEOF(*file)) {
        const auto c = static_cast<uint8_t>(BufferedFileGetChar(*file));
        if (c == '\r' || c == '\n') {
            BufferedFileSeek(*file, -1, 1);
            break;
        }
        // The end-of-data byte never joins the text.
        if (c != 0xFF) text += static_cast<char>(c);
    }
    SetStringValueN(&result, text.data(), text.size());
}

void F_file_text_read_real(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FileReturnReal(result, 0);
    if (BufferedFile* file = reading(args)) FileReturnReal(result, BufferedFileReadReal(*file));
}

void F_file_text_readln(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetStringValue(&result, "");
    BufferedFile* file = reading(args);
    if (file == nullptr) return;
    // At the end there is nothing left: the text is empty.
    std::string text;
    while (!BufferedFileEOF(*file)) {
        const char c = static_cast<char>(BufferedFileGetChar(*file));
        text += c;
        if (c == '\n') break;
    }
    SetStringValueN(&result, text.data(), text.size());
}

void F_file_text_eof(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FileReturnReal(result, 0);
    if (BufferedFile* file = reading(args)) FileReturnReal(result, BufferedFileEOF(*file) ? 1 : 0);
}

void F_file_text_eoln(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FileReturnReal(result, 0);
    if (BufferedFile* file = reading(args)) FileReturnReal(result, BufferedFileEOLN(*file) ? 1 : 0);
}

// [SECTION] Text files: writing

namespace {

BufferedFile* writing(const RValue* args) {
    TextSlot* slot = text_in_state(ArgInt32(args, 0), TEXT_WRITING);
    if (slot == nullptr || !slot->file) {
        ReportRuntimeErrorText("File not opened for writing.");
        return nullptr;
    }
    return slot->file.get();
}

}  // namespace

void F_file_text_write_string(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (BufferedFile* file = writing(args)) BufferedFileWriteText(*file, ArgString(args, 1));
}

void F_file_text_write_real(RValue&, CInstance*, CInstance*, int, RValue* args) {
    BufferedFile* file = writing(args);
    if (file == nullptr) return;
    // "%g " in the C locale: the decimal point is always '.'.
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text - 1, ArgReal(args, 1), std::chars_format::general, 6);
    if (ec != std::errc()) return;
    *end++ = ' ';
    BufferedFileWriteText(*file, std::string_view(text, static_cast<size_t>(end - text)));
}

void F_file_text_writeln(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (BufferedFile* file = writing(args)) BufferedFileWriteText(*file, "\n");
}

// The shell's steps this area acts on.
namespace {

void close_all_files() {
    CloseTextFileSlots();
    FileCloseAllBinary();
}

const RunStepAction CLOSE_FILES(RunStep::CloseTextFileSlots, close_all_files);

}  // namespace
