#pragma once
// What buffers need of the save-location sandbox and of the graphics code,
// neither of which exists yet: the least each must offer, one interface
// apiece, so the real modules (and tests) put theirs in place.
//
// [SECTION] Files
// [SECTION] Surfaces and vertex buffers

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// [SECTION] Files
class BufferFileAccess {
public:
    virtual ~BufferFileAccess() = default;
    // Whole-file reads into out; false when the file is not there, cannot be
    // read or is too big for a buffer.
    virtual bool LoadFileFromSaveArea(const char* name, std::string* out) = 0;
    virtual bool LoadFileFromBundle(const char* name, std::string* out) = 0;
    virtual bool FileExistsInSaveArea(const char* name) = 0;
    virtual bool FileExistsInBundle(const char* name) = 0;
    // Missing folders are made; the old file is replaced only once the new
    // bytes are complete. False when the name is refused or the write fails.
    virtual bool SaveFileToSaveArea(const char* name, const uint8_t* bytes, size_t length) = 0;
    // The name resolved for writing; "" when it is refused.
    virtual std::string ResolveSavePath(const char* name) = 0;
    // Allows writing every path that begins with path.
    virtual void AddWritePathPrefix(const char* path) = 0;
};

// The installed access; FolderFileAccess over the program's folder until
// another is set. Null puts the default back.
BufferFileAccess& GetBufferFileAccess();
void SetBufferFileAccess(BufferFileAccess* access);

// One folder is the save area, and there is no separate game folder (the
// bundle holds nothing), so every file counts as saved data. Names are
// relative to it ('\' read as '/', letter case matched as the path resolver
// does); names with a ".." part are refused, and absolute paths are
// accepted only inside the folder or, for writing, under an allowed prefix.
class FolderFileAccess final : public BufferFileAccess {
public:
    explicit FolderFileAccess(std::string root);
    bool LoadFileFromSaveArea(const char* name, std::string* out) override;
    bool LoadFileFromBundle(const char* name, std::string* out) override;
    bool FileExistsInSaveArea(const char* name) override;
    bool FileExistsInBundle(const char* name) override;
    bool SaveFileToSaveArea(const char* name, const uint8_t* bytes, size_t length) override;
    std::string ResolveSavePath(const char* name) override;
    void AddWritePathPrefix(const char* path) override;

private:
    // The path to open, or "" when refused.
    std::string resolve(const char* name, bool forWriting) const;
    bool load(const char* name, std::string* out) const;

    std::string m_root;
    std::vector<std::string> m_writePrefixes;
};

// [SECTION] Surfaces and vertex buffers
struct VertexBufferInfo {
    const uint8_t* vertices = nullptr;
    int32_t vertexCount = 0;
    bool frozen = false;
    int32_t formatId = -1;        // -1: no format
    int32_t bytesPerVertex = -1;  // -1: the format id names no format
};

// The base class is the state of this build: no surfaces, no vertex buffers.
class BufferGraphics {
public:
    virtual ~BufferGraphics() = default;
    virtual bool SurfaceExists(int32_t surface);
    virtual int32_t SurfaceGetWidth(int32_t surface);
    virtual int32_t SurfaceGetHeight(int32_t surface);
    // width x height RGBA pixels, rows top down; false when unreadable.
    virtual bool ReadTextureRegion(int32_t surface, uint8_t* out, int32_t width, int32_t height);
    virtual void WriteTextureRegion(int32_t surface, const uint8_t* pixels, int32_t width, int32_t height);
    virtual bool GetVertexBuffer(int32_t index, VertexBufferInfo* out);
};

BufferGraphics& GetBufferGraphics();
// Null puts the default back.
void SetBufferGraphics(BufferGraphics* graphics);
