// The buffer built-ins that meet the graphics code: surfaces and vertex
// buffers.
#include "engine/Files/Buffer/Buffer_Builtins.h"

#include "engine/Files/Buffer/Buffer_Args.h"
#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Buffer/Buffer_Services.h"
#include "engine/Files/Buffer/Buffer_Table.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"

#include <algorithm>

namespace {

// The surface argument; false after "surface does not exist %d".
bool surface_argument(const RValue* args, int i, int32_t* out) {
    *out = ArgInt32(args, i);
    if (GetBufferGraphics().SurfaceExists(*out)) return true;
    ReportRuntimeError("surface does not exist %d", *out);
    return false;
}

constexpr const char* CREATE_NAME = "buffer_create_from_vertex_buffer";
constexpr const char* CREATE_EXT_NAME = "buffer_create_from_vertex_buffer_ext";

void create_from_vertex_buffer(RValue& result, RValue* args, bool ext) {
    BufferReturnReal(result, -1);
    const char* name = ext ? CREATE_EXT_NAME : CREATE_NAME;
    VertexBufferInfo info;
    if (!GetBufferGraphics().GetVertexBuffer(ArgInt32(args, 0), &info)) {
        ReportRuntimeError("%s: Specified vertex buffer doesn't exist.", name);
        return;
    }
    if (info.frozen) {
        ReportRuntimeError("%s: Can't create buffer from frozen vertex buffer.", name);
        return;
    }
    // Without the _ext checks an unknown format is as good as none.
    if (info.vertexCount <= 0 || info.formatId == -1 || (!ext && info.bytesPerVertex < 0)) {
        ReportRuntimeError("%s: Can't create buffer from empty vertex buffer.", name);
        return;
    }
    const int32_t type = ArgInt32(args, 1);
    const int32_t alignment = ArgInt32(args, 2);
    if (alignment < 1 || alignment > 1024) {
        ReportRuntimeError("%s: Illegal alignment size", name);
        return;
    }
    int32_t first = 0;
    int32_t count = info.vertexCount;
    if (ext) {
        count = ArgInt32(args, 4);
        if (count <= 0) {
            ReportRuntimeError("%s: Specified number of verts invalid.", name);
            return;
        }
        first = ArgInt32(args, 3);
        if (first < 0 || first >= info.vertexCount) {
            ReportRuntimeError("%s: Specified start vertex out of range.", name);
            return;
        }
        count = std::min(count, info.vertexCount - first);
        if (info.bytesPerVertex < 0) {
            ReportRuntimeError("%s: vertex format is invalid.", name);
            return;
        }
    }
    const int64_t stride = info.bytesPerVertex;
    const int64_t allBytes = stride * info.vertexCount;
    IBuffer* buffer = nullptr;
    int32_t handle = -1;
    if (allBytes <= BUFFER_MAX_SIZE) {
        handle = CreateBuffer(static_cast<int32_t>(stride * count), type, alignment);
        buffer = GetBuffer(handle);
    }
    if (buffer == nullptr) {
        ReportRuntimeError("%s: Error occurred created buffer", CREATE_NAME);
        return;
    }
    BufferCopyBytes(buffer, info.vertices, static_cast<int32_t>(allBytes), static_cast<int32_t>(stride * first),
                    static_cast<int32_t>(stride * count), 0, false, false, false);
    BufferReturnReal(result, handle);
}

}  // namespace

void F_buffer_get_surface(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArgument(args, 0);
    int32_t surface = -1;
    if (buffer == nullptr || !surface_argument(args, 1, &surface)) return;
    buffer->Seek(0, ArgInt32(args, 2));
    buffer->GetSurface(surface);
}

void F_buffer_set_surface(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArgument(args, 0);
    int32_t surface = -1;
    if (buffer == nullptr || !surface_argument(args, 1, &surface)) return;
    buffer->SetSurface(surface, ArgInt32(args, 2));
}

void F_buffer_create_from_vertex_buffer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    create_from_vertex_buffer(result, args, false);
}

void F_buffer_create_from_vertex_buffer_ext(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    create_from_vertex_buffer(result, args, true);
}

void F_buffer_copy_from_vertex_buffer(RValue&, CInstance*, CInstance*, int, RValue* args) {
    constexpr const char* PREFIX = "buffer_copy_from_vertex_buffer: ";
    VertexBufferInfo info;
    if (!GetBufferGraphics().GetVertexBuffer(ArgInt32(args, 0), &info)) {
        ReportRuntimeError("%sIllegal Vertex Buffer Index", PREFIX);
        return;
    }
    if (info.frozen) {
        ReportRuntimeError("%sCan't copy from frozen vertex buffer.", PREFIX);
        return;
    }
    if (info.vertexCount <= 0 || info.formatId == -1) {
        ReportRuntimeError("%sCan't copy from empty vertex buffer.", PREFIX);
        return;
    }
    int32_t count = ArgInt32(args, 2);
    if (count <= 0) {
        ReportRuntimeError("%sSpecified number of verts invalid.", PREFIX);
        return;
    }
    const int32_t first = ArgInt32(args, 1);
    if (first < 0 || first >= info.vertexCount) {
        ReportRuntimeError("%sSpecified start vertex out of range.", PREFIX);
        return;
    }
    count = std::min(count, info.vertexCount - first);
    if (info.bytesPerVertex < 0) {
        ReportRuntimeError("%svertex format is invalid.", PREFIX);
        return;
    }
    const int32_t destinationHandle = ArgInt32(args, 3);
    IBuffer* destination = GetBuffer(destinationHandle);
    if (destination == nullptr) {
        ReportRuntimeError("%sIllegal Destination Buffer Index", PREFIX);
        return;
    }
    const int64_t stride = info.bytesPerVertex;
    const int64_t allBytes = stride * info.vertexCount;
    if (allBytes > BUFFER_MAX_SIZE) return;
    BufferCopyBytes(destination, info.vertices, static_cast<int32_t>(allBytes), static_cast<int32_t>(stride * first),
                    static_cast<int32_t>(stride * count), ArgInt32(args, 4), true, destination->type == buffer_wrap,
                    false);
}
