// Asynchronous buffer saves and loads: the group state, the request context,
// its work step and event map, and the built-ins.
//
// [SECTION] Group state
// [SECTION] Requests
// [SECTION] Built-ins
#include "engine/Files/Buffer/Buffer_Async.h"

#include "engine/Files/Buffer/Buffer_Args.h"
#include "engine/Files/Buffer/Buffer_Builtins.h"
#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Buffer/Buffer_Services.h"
#include "engine/Files/Buffer/Buffer_Table.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Support/Support_DsTables.h"

#include <algorithm>
#include <cstring>
#include <utility>

// [SECTION] Group state

namespace {

// Stored for the platform's save dialogs; only "temprloc" acts here.
struct GroupOptions {
    std::string subtitle;
    std::string slottitle;
    bool showdialog = false;
    int32_t savepadindex = 0;
    int32_t saveslotsize = 0;
    int32_t vitaOutOfSpaceMessage = 0;
    int32_t accountindex = -1;
    int32_t psCreateBackup = 0;
};

// Main thread only. At most one of the lists holds entries at a time.
struct GroupState {
    bool open = false;
    std::string name;
    std::vector<SaveLoadEntry> saves;  // newest first
    std::vector<SaveLoadEntry> loads;  // newest first
    GroupOptions options;
};

GroupState g_group;

constexpr const char* DEFAULT_GROUP = "default";

// A load's buffer gets its pending count back.
void give_back(const SaveLoadEntry& entry) {
    int32_t capacity = 0;
    CountBuffers(&capacity);
    if (entry.buffer < 0 || entry.buffer >= capacity) {
        g_DebugConsole->Output("Attempting to dec buffer ref count on buffer with invalid index %d\n", entry.buffer);
        return;
    }
    IBuffer* buffer = GetBuffer(entry.buffer);
    if (buffer == nullptr || BufferSlotGeneration(entry.buffer) != entry.bufferGeneration) {
        g_DebugConsole->Output("Attempting to dec buffer ref count on buffer that doesn't exist index: %d\n",
                               entry.buffer);
        return;
    }
    if (--buffer->inUse < 0) g_DebugConsole->Output("Decrementing buffer ref count to less than zero\n");
}

// Drive letters with a separator, a leading separator, or the long-path form.
bool is_absolute(const std::string& name) {
    if (name.size() < 3) return false;
    if (name[1] == ':' && (name[2] == '\\' || name[2] == '/')) return true;
    return name[0] == '\\' || name[0] == '/';
}

std::string entry_path(const std::string& folder, const std::string& name) {
    return (!is_absolute(name) && !folder.empty()) ? folder + "/" + name : name;
}

bool load_whole(BufferFileAccess& files, const std::string& path, std::string* out) {
    if (files.FileExistsInSaveArea(path.c_str())) return files.LoadFileFromSaveArea(path.c_str(), out);
    return files.LoadFileFromBundle(path.c_str(), out);
}

}  // namespace

void ResetBufferAsyncGroups() {
    for (const SaveLoadEntry& entry : g_group.loads) give_back(entry);
    g_group = GroupState{};
}

// [SECTION] Requests

ASYNC_SAVE_LOAD_REQ_CONTEXT::ASYNC_SAVE_LOAD_REQ_CONTEXT(std::vector<SaveLoadEntry> entryList, std::string group,
                                                         bool isSave, bool isGroup)
    : HTTP_REQ_CONTEXT(nullptr, 0, SaveLoadEventMap, nullptr, nullptr, false),
      entries(std::move(entryList)),
      groupName(std::move(group)),
      save(isSave),
      madeByGroup(isGroup) {
    step = SaveLoadStep;
}

int32_t MakeSaveLoadRequest(bool save, std::vector<SaveLoadEntry>& pending, const char* groupName, bool group) {
    std::vector<SaveLoadEntry> entries = std::move(pending);
    g_group.saves.clear();
    g_group.loads.clear();
    if (!save) {
        const int32_t count = static_cast<int32_t>(entries.size());
        int32_t inBundle = 0;
        if (count >= 2) {
            BufferFileAccess& files = GetBufferFileAccess();
            for (const SaveLoadEntry& entry : entries) {
                g_DebugConsole->Output("LOAD: checking file %s\n", entry.fileName.c_str());
                if (files.FileExistsInBundle(entry.fileName.c_str())) {
                    inBundle = 1;
                    break;
                }
            }
        }
        g_DebugConsole->Output("LOAD: numFiles %d, numBundleFiles %d\n", count, inBundle);
        if (inBundle != 0) {
            for (const SaveLoadEntry& entry : entries) give_back(entry);
            ReportRuntimeErrorText("Do not mix buffer loads from bundle and savedata in one group.");
            return -1;
        }
    }
    auto* context = new ASYNC_SAVE_LOAD_REQ_CONTEXT(std::move(entries), groupName, save, group);
    return context->id;
}

void SaveLoadStep(HTTP_REQ_CONTEXT* base) {
    auto* context = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    if (context->state.load() == REQUEST_FINISHED) return;
    BufferFileAccess& files = GetBufferFileAccess();
    if (context->save) {
        const std::string folder = files.ResolveSavePath(context->groupName.c_str());
        for (const SaveLoadEntry& entry : context->entries) {
            const std::string path = entry_path(folder, entry.fileName);
            if (!files.SaveFileToSaveArea(path.c_str(), entry.bytes.data(), entry.bytes.size())) context->status = 0;
        }
    } else {
        for (const SaveLoadEntry& entry : context->entries) {
            std::string bytes;
            const bool found = load_whole(files, entry_path(context->groupName, entry.fileName), &bytes) ||
                               load_whole(files, entry.fileName, &bytes);
            // The slot must still hold the buffer the load was asked for.
            IBuffer* buffer = GetBuffer(entry.buffer);
            if (!found || buffer == nullptr || BufferSlotGeneration(entry.buffer) != entry.bufferGeneration) {
                context->status = 0;
                continue;
            }
            BufferCopyBytes(buffer, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                            0, entry.size, entry.offset, true, false, false);
        }
    }
    context->state.store(REQUEST_FINISHED);
}

int32_t SaveLoadEventMap(HTTP_REQ_CONTEXT* base, void*, int32_t* outMapIndex) {
    auto* context = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    if (!context->save)
        for (const SaveLoadEntry& entry : context->entries) give_back(entry);
    const DsMapPair pairs[] = {
        {"id", static_cast<double>(context->id), nullptr},
        {"status", static_cast<double>(context->status), nullptr},
        {"error", static_cast<double>(context->error), nullptr},
    };
    *outMapIndex = CreateDsMapFromPairs(3, pairs);
    return ASYNC_SAVE_LOAD_SUBTYPE;
}

// [SECTION] Built-ins

namespace {

// The group's request, or the single one made at once; -1 inside a group.
void request_or_wait(RValue& result, bool save) {
    if (g_group.open) return;
    BufferReturnReal(result, MakeSaveLoadRequest(save, save ? g_group.saves : g_group.loads, DEFAULT_GROUP, false));
}

}  // namespace

void F_buffer_save_async(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BufferReturnReal(result, -1);
    if (!g_group.loads.empty()) {
        ReportRuntimeErrorText("mixing async save and loads in the same group");
        return;
    }
    const int32_t handle = ArgInt32(args, 0);
    IBuffer* buffer = BufferArgument(args, 0);
    if (buffer == nullptr) return;
    SaveLoadEntry entry{handle,           BufferSlotGeneration(handle), ArgString(args, 1), {}, ArgInt32(args, 3),
                        ArgInt32(args, 2)};
    // A copy of the bytes now, clipped to the buffer.
    const int32_t start = std::clamp(entry.offset, 0, buffer->size);
    const int32_t count = entry.size < 0 ? buffer->size - start : std::min(entry.size, buffer->size - start);
    if (count > 0) entry.bytes.assign(buffer->data + start, buffer->data + start + count);
    g_group.saves.insert(g_group.saves.begin(), std::move(entry));
    request_or_wait(result, true);
}

void F_buffer_load_async(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BufferReturnReal(result, -1);
    if (!g_group.saves.empty()) {
        ReportRuntimeErrorText("mixing async save and loads in the same group");
        return;
    }
    const int32_t handle = ArgInt32(args, 0);
    IBuffer* buffer = BufferArgument(args, 0);
    if (buffer == nullptr) return;
    ++buffer->inUse;
    SaveLoadEntry entry{handle,           BufferSlotGeneration(handle), ArgString(args, 1), {}, ArgInt32(args, 3),
                        ArgInt32(args, 2)};
    g_group.loads.insert(g_group.loads.begin(), std::move(entry));
    request_or_wait(result, false);
}

void F_buffer_async_group_begin(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (g_group.open) {
        ReportRuntimeErrorText("only one buffer group at a time");
        return;
    }
    const char* name = ArgString(args, 0);
    if (std::strpbrk(name, " \t\r\n\\/") != nullptr) {
        ReportRuntimeErrorText("Group name should not contain whitespace or slash characters.");
        return;
    }
    g_group.open = true;
    g_group.name = name;
}

void F_buffer_async_group_end(RValue& result, CInstance*, CInstance*, int, RValue*) {
    BufferReturnReal(result, -1);
    if (!g_group.open) {
        ReportRuntimeErrorText("no matching buffer_group_begin");
        return;
    }
    const bool load = !g_group.loads.empty();
    if (!load && g_group.saves.empty()) {
        ReportRuntimeErrorText("no content in group to save");
        return;
    }
    const std::string name = g_group.name;
    BufferReturnReal(result, MakeSaveLoadRequest(!load, load ? g_group.loads : g_group.saves, name.c_str(), true));
    g_group.open = false;
    g_group.name.clear();
    g_group.options.accountindex = -1;
}

void F_buffer_async_group_option(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BufferReturnReal(result, 0);
    const char* option = ArgString(args, 0);
    GroupOptions& o = g_group.options;
    const auto is = [option](const char* name) { return std::strcmp(option, name) == 0; };
    if (is("subtitle")) {
        o.subtitle = ArgString(args, 1);
    } else if (is("slottitle")) {
        o.slottitle = ArgString(args, 1);
    } else if (is("showdialog")) {
        o.showdialog = ArgBool(args, 1);
    } else {
        if (is("temprloc"))
            GetBufferFileAccess().AddWritePathPrefix(ArgString(args, 1));
        else if (is("savepadindex"))
            o.savepadindex = ArgInt32(args, 1);
        else if (is("saveslotsize"))
            o.saveslotsize = ArgInt32(args, 1);
        else if (is("vita_outofspace_msg"))
            o.vitaOutOfSpaceMessage = ArgInt32(args, 1);
        else if (is("accountindex"))
            o.accountindex = ArgInt32(args, 1);
        else if (is("ps_create_backup"))
            o.psCreateBackup = ArgInt32(args, 1);
        else
            g_DebugConsole->Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
        return;
    }
    BufferReturnReal(result, 1);
}
