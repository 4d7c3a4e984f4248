#include "engine/Files/Function/Function_Zip.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Support/Support_Sandbox.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace {

constexpr size_t OUTPUT_PATH_MAX = 1023;

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// The entry's size, or -1 when the archive cannot tell it. Entries are
// taken by index: two names that differ only in case are two entries.
int64_t entry_size(zip_t* archive, zip_uint64_t index) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) return -1;
    return st.size > static_cast<zip_uint64_t>(INT64_MAX) ? -1 : static_cast<int64_t>(st.size);
}

// Streams the entry into the file at `path`, a chunk at a time: the size
// it claims is never allocated (a damaged archive may claim any size). A
// damaged entry is dropped, never written cut short.
bool extract_entry(zip_t* archive, zip_uint64_t index, uint64_t size, const std::string& path) {
    if (size > SANDBOX_FILE_MAX_SIZE) return false;
    Entry entry(zip_fopen_index(archive, index, 0));
    if (entry == nullptr) return false;
    uint64_t got = 0;
    bool whole = false;
    const bool saved = SaveChunksToResolvedPath(path, [&](std::span<char> chunk) -> int64_t {
        if (got == size) {
            // The checksum is only checked at the end of the entry: one more read reaches it.
            char probe;
            whole = zip_fread(entry.get(), &probe, 1) == 0;
            return whole ? 0 : -1;
        }
        const uint64_t wanted = std::min<uint64_t>(chunk.size(), size - got);
        const zip_int64_t n = zip_fread(entry.get(), chunk.data(), wanted);
        if (n <= 0) return -1;
        if (static_cast<uint64_t>(n) < wanted) g_DebugConsole->Output("%s", "read underflow detected\n");
        got += static_cast<uint64_t>(n);
        return n;
    });
    return saved && whole;
}

// The written file must stay below the target, whatever the name's case or
// separators resolved to.
bool below(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.size() <= folder.size()) return false;
    return path.compare(0, folder.size(), folder) == 0 && (folder.back() == '/' || path[folder.size()] == '/');
}

}  // namespace

bool IsUnsafeZipEntryName(std::string_view name) {
    if (name.empty()) return false;
    if (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':')) return true;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

int32_t UnzipToDirectory(const char* archivePath, const char* targetPath, int32_t namesWanted, size_t nameSize,
                         char* namesOut) {
    int error = 0;
    Archive archive(zip_open(archivePath, ZIP_RDONLY, &error));
    if (archive == nullptr) {
        g_DebugConsole->Output("Unable to open %s for decompression\n", archivePath);
        return 0;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), ZIP_FL_UNCHANGED);
    const std::string target = ResolveSavePath(targetPath);
    std::set<std::string> written;  // resolved paths this extraction wrote
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_UNCHANGED);
        if (name == nullptr) continue;
        if (namesOut != nullptr && i < namesWanted && nameSize > 0)
            std::snprintf(namesOut + static_cast<size_t>(i) * nameSize, nameSize, "%s/%s", targetPath, name);
        const int64_t size = entry_size(archive.get(), static_cast<zip_uint64_t>(i));
        // Folder entries and empty files create nothing.
        if (size == 0 || IsUnsafeZipEntryName(name)) continue;
        char path[OUTPUT_PATH_MAX + 1];
        std::snprintf(path, sizeof path, "%s/%s", targetPath, name);
        std::string resolved = ResolveSavePath(path);
        // The resolver matches an existing file whatever its case, so an
        // earlier entry named the same but for case would be overwritten:
        // this one keeps its own name beside it.
        const size_t slash = resolved.rfind('/');
        const std::string_view own = std::string_view(path).substr(std::string_view(path).rfind('/') + 1);
        if (slash != std::string::npos && written.count(resolved) != 0 && resolved.compare(slash + 1, std::string::npos, own) != 0)
            resolved = resolved.substr(0, slash + 1) + std::string(own);
        if (size < 0 || !below(resolved, target) ||
            !extract_entry(archive.get(), static_cast<zip_uint64_t>(i), static_cast<uint64_t>(size), resolved))
            g_DebugConsole->Output("UNZIP: Failed to write compressed file entry :o");
        else
            written.insert(resolved);
    }
    return static_cast<int32_t>(count);
}

void F_zip_unzip(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(0.0);
    const std::string name = ArgString(args, 0);
    const std::string archive = FileExistsInSaveArea(name)  ? ResolveSavePath(name)
                                : FileExistsInBundle(name) ? ResolveBundlePath(name)
                                                           : ResolveSavePath(name);
    const std::string target = ResolveSavePath(ArgString(args, 1));
    result = MakeReal(UnzipToDirectory(archive.c_str(), target.c_str(), 0, 0, nullptr));
}

void RegisterZipBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag)) {
    static const BuiltinRow ROWS[] = {
        {"zip_unzip", F_zip_unzip, 2},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea ZIP_AREA(RegisterZipBuiltins);
