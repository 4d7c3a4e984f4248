#include "engine/Files/Buffer/Buffer_Services.h"

#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "host/file.h"
#include "host/path.h"

#include <algorithm>
#include <string_view>

namespace {

BufferFileAccess* g_fileAccess = nullptr;
BufferGraphics g_defaultGraphics;
BufferGraphics* g_graphics = &g_defaultGraphics;

FolderFileAccess& default_file_access() {
    static FolderFileAccess access([] {
        auto folder = host::executable_dir();
        return folder.is_error() ? std::string(".") : folder.release_value();
    }());
    return access;
}

std::string with_forward_slashes(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool has_parent_part(std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

bool begins_with(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

BufferFileAccess& GetBufferFileAccess() { return g_fileAccess != nullptr ? *g_fileAccess : default_file_access(); }
void SetBufferFileAccess(BufferFileAccess* access) { g_fileAccess = access; }

// [SECTION] Files

FolderFileAccess::FolderFileAccess(std::string root) : m_root(with_forward_slashes(root)) {
    while (m_root.size() > 1 && m_root.back() == '/') m_root.pop_back();
}

std::string FolderFileAccess::resolve(const char* name, bool forWriting) const {
    if (name == nullptr || name[0] == '\0') return "";
    const std::string path = with_forward_slashes(name);
    if (has_parent_part(path)) return "";
    const bool driveLetter = path.size() >= 2 && path[1] == ':';
    if (driveLetter) return "";
    if (path[0] != '/') return host::resolve_path(m_root + "/" + path);
    const std::string inside = m_root == "/" ? m_root : m_root + "/";
    if (begins_with(path, inside)) return host::resolve_path(path);
    if (forWriting)
        for (const std::string& prefix : m_writePrefixes)
            if (begins_with(path, prefix)) return host::resolve_path(path);
    return "";
}

bool FolderFileAccess::load(const char* name, std::string* out) const {
    const std::string path = resolve(name, false);
    if (path.empty() || !host::file_exists(path)) return false;
    auto bytes = host::read_file(path);
    if (bytes.is_error() || bytes.value().size() > static_cast<size_t>(BUFFER_MAX_SIZE)) return false;
    *out = bytes.release_value();
    return true;
}

bool FolderFileAccess::LoadFileFromSaveArea(const char* name, std::string* out) { return load(name, out); }
bool FolderFileAccess::LoadFileFromBundle(const char*, std::string*) { return false; }

bool FolderFileAccess::FileExistsInSaveArea(const char* name) {
    const std::string path = resolve(name, false);
    return !path.empty() && host::file_exists(path);
}

bool FolderFileAccess::FileExistsInBundle(const char*) { return false; }

bool FolderFileAccess::SaveFileToSaveArea(const char* name, const uint8_t* bytes, size_t length) {
    const std::string path = resolve(name, true);
    if (path.empty()) return false;
    if (const size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0)
        if (host::make_directories(path.substr(0, slash)).is_error()) return false;
    const std::string_view content(reinterpret_cast<const char*>(bytes), bytes != nullptr ? length : 0);
    return !host::write_file_atomic(path, content).is_error();
}

std::string FolderFileAccess::ResolveSavePath(const char* name) { return resolve(name, true); }

void FolderFileAccess::AddWritePathPrefix(const char* path) {
    if (path == nullptr || path[0] == '\0') return;
    m_writePrefixes.push_back(with_forward_slashes(path));
}

// [SECTION] Surfaces and vertex buffers

bool BufferGraphics::SurfaceExists(int32_t) { return false; }
int32_t BufferGraphics::SurfaceGetWidth(int32_t) { return -1; }
int32_t BufferGraphics::SurfaceGetHeight(int32_t) { return -1; }
bool BufferGraphics::ReadTextureRegion(int32_t, uint8_t*, int32_t, int32_t) { return false; }
void BufferGraphics::WriteTextureRegion(int32_t, const uint8_t*, int32_t, int32_t) {}
bool BufferGraphics::GetVertexBuffer(int32_t, VertexBufferInfo*) { return false; }

BufferGraphics& GetBufferGraphics() { return *g_graphics; }
void SetBufferGraphics(BufferGraphics* graphics) { g_graphics = graphics != nullptr ? graphics : &g_defaultGraphics; }
