#pragma once
// The pending vertex batch and draw submission: every immediate draw
// reserves vertices here; a run of primitives sharing texture, type, layout
// and states becomes one device draw. Also the five transform matrices, the
// viewport rectangle and target clears.

#include "engine/Files/Graphics/Graphics_Matrix.h"
#include "host/gfx/types.h"

#include <cstdint>

struct GPUTexture;

// Primitive type codes.
constexpr int32_t PRIM_POINT_LIST = 1;
constexpr int32_t PRIM_LINE_LIST = 2;
constexpr int32_t PRIM_LINE_STRIP = 3;
constexpr int32_t PRIM_TRIANGLE_LIST = 4;
constexpr int32_t PRIM_TRIANGLE_STRIP = 5;
constexpr int32_t PRIM_TRIANGLE_FAN = 6;

// A format value with this bit names a script vertex format.
constexpr uint32_t SCRIPT_VERTEX_FORMAT_BIT = 0x1000000;

// Matrix set order.
constexpr int32_t MATRIX_VIEW = 0;
constexpr int32_t MATRIX_PROJECTION = 1;
constexpr int32_t MATRIX_WORLD = 2;
constexpr int32_t MATRIX_WORLD_VIEW = 3;
constexpr int32_t MATRIX_WORLD_VIEW_PROJECTION = 4;

// Room for `count` vertices; the caller writes all of them before the next
// batch call.
void* BatchAllocVertices(int32_t primitiveType, GPUTexture* texture, uint32_t format, int32_t count);
void BatchRemoveVertices(int32_t count);
int32_t MaxBatchVertices();
int32_t MaxBatchBytes();
void FlushVertexBatch();
void BatchEndFrame();
// The batch stops referring to a texture that goes away.
void BatchForgetTexture(const GPUTexture* texture);
void DrawPrimitive(int32_t primitiveType, int32_t vertexCount, int32_t byteOffset, uint32_t format,
    host::gfx::BufferId buffer);

struct BatchStats {
    uint64_t reservations = 0;
    uint64_t drawCalls = 0;
    uint64_t clears = 0;
    uint64_t frame = 0;
    int32_t ringBuffers = 0;
};
BatchStats GetBatchStats();

void GetMatrix(int32_t index, float out[16]);
void SetMatrix(int32_t index, const float matrix[16]);
// Null leaves that matrix as it is.
void SetMatrices(const float* world, const float* view, const float* projection);
void SetMatrixAndInvalidateCull(int32_t index, const float matrix[16]);
const Matrix4* GetMatrixSet();

void ApplyViewportRect(int32_t x, int32_t y, int32_t width, int32_t height);
struct ViewportRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};
ViewportRect GetViewportRect();

void ClearTargets(uint32_t colour, float depth, int32_t stencil, int32_t flags);

void CreateBuiltinShaders();
void ReleaseBatchResources();
// Back to the start state (empty batch, identity matrices), for a new device.
void ResetVertexBuilder();
