#include "engine/Files/Function/Function_Zip.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Support/Support_Sandbox.h"

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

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

// The entry's size, or -1 when the archive cannot tell it.
int64_t entry_size(zip_t* archive, const char* name) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive, name, ZIP_FL_NOCASE, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) return -1;
    return st.size > static_cast<zip_uint64_t>(INT64_MAX) ? -1 : static_cast<int64_t>(st.size);
}

// The whole entry. False when it cannot be read to its end: a damaged
// entry is dropped, never written cut short. A size over the file limit
// cannot be held (a damaged archive may claim any size).
bool read_entry(zip_t* archive, const char* name, size_t size, std::string* out) {
    if (size > SANDBOX_FILE_MAX_SIZE) return false;
    Entry entry(zip_fopen(archive, name, ZIP_FL_NOCASE));
    if (entry == nullptr) return false;
    out->resize(size);
    size_t got = 0;
    while (got < size) {
        const size_t wanted = size - got;
        const zip_int64_t n = zip_fread(entry.get(), out->data() + got, wanted);
        if (n <= 0) break;
        if (static_cast<size_t>(n) < wanted) std::fputs("read underflow detected", stdout);
        got += static_cast<size_t>(n);
    }
    if (got != size) return false;
    // The checksum is only checked at the end of the entry: one more read reaches it.
    char probe;
    return zip_fread(entry.get(), &probe, 1) == 0;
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
    std::string bytes;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_UNCHANGED);
        if (name == nullptr) continue;
        if (namesOut != nullptr && i < namesWanted && nameSize > 0)
            std::snprintf(namesOut + static_cast<size_t>(i) * nameSize, nameSize, "%s/%s", targetPath, name);
        const int64_t size = entry_size(archive.get(), name);
        // Folder entries and empty files create nothing.
        if (size == 0 || IsUnsafeZipEntryName(name)) continue;
        char path[OUTPUT_PATH_MAX + 1];
        std::snprintf(path, sizeof path, "%s/%s", targetPath, name);
        if (size < 0 || !read_entry(archive.get(), name, static_cast<size_t>(size), &bytes) ||
            !below(ResolveSavePath(path), target) || !SaveFileToSaveArea(path, bytes))
            g_DebugConsole->Output("UNZIP: Failed to write compressed file entry :o");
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
