#include "engine/Files/Graphics_API/VertexBuilderM.h"

#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Files/Graphics_API/StateManagerM.h"
#include "engine/Files/Graphics_API/TexturesM.h"
#include "host/gfx/device.h"

#include <algorithm>
#include <cstring>
#include <vector>

// [SECTION] Batch
// [SECTION] Submission
// [SECTION] Matrices
// [SECTION] Viewport and clears

namespace gfx = host::gfx;

namespace {

constexpr int32_t MAX_BATCH_VERTICES = 0x4000;
constexpr int32_t MAX_BATCH_BYTES = 0x90000;

struct VertexBatch {
    int32_t type = -1;
    GPUTexture* texture = nullptr;
    uint32_t format = 0;
    int32_t stride = 0;
    int32_t count = 0;
    bool noMerge = false;
    std::vector<uint8_t> staging; // only grows
    // Where each fan of a fan run starts; consecutive fans go out as one
    // triangle list.
    std::vector<int32_t> fanStarts;
    int32_t capacity = 0;
};

struct RingVertexBuffer {
    gfx::BufferId buffer;
    uint32_t format = 0;
    int32_t stride = 0;
    size_t writeOffset = 0;
    size_t size = 0;
    uint64_t lastUse = 0;
    bool used = false;
};

struct VertexBuilder {
    VertexBatch batch;
    std::vector<RingVertexBuffer> ring; // creation order, walked as a ring
    int32_t current = -1;
    std::vector<uint8_t> fanScratch;
    uint64_t frame = 0;
    BatchStats stats;
    Matrix4 matrices[5];
    ViewportRect viewport;

    VertexBuilder()
    {
        for (Matrix4& m : matrices)
            MatrixIdentity(m);
    }
};
VertexBuilder g_vb;

size_t next_power_of_two(size_t v)
{
    size_t p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Script formats are not known to this back-end yet: every one is unknown.
int32_t stride_of(uint32_t format)
{
    if (format & SCRIPT_VERTEX_FORMAT_BIT) {
        GraphicsDebugOutput("Invalid vertex format: 0x%x\n", format);
        return 1;
    }
    return std::max<int32_t>(int32_t(format), 1);
}

gfx::Topology topology_of(int32_t type)
{
    switch (type) {
    case PRIM_LINE_LIST: return gfx::Topology::LineList;
    case PRIM_LINE_STRIP: return gfx::Topology::LineStrip;
    case PRIM_TRIANGLE_LIST:
    case PRIM_TRIANGLE_FAN: return gfx::Topology::TriangleList;
    case PRIM_TRIANGLE_STRIP: return gfx::Topology::TriangleStrip;
    default: return gfx::Topology::PointList;
    }
}

// A ring buffer with room for `bytes`, or -1.
int32_t choose_ring_buffer(size_t bytes, int32_t stride)
{
    if (g_vb.current >= 0) {
        RingVertexBuffer& rb = g_vb.ring[size_t(g_vb.current)];
        rb.writeOffset = (rb.writeOffset + size_t(stride) - 1) / size_t(stride) * size_t(stride);
        if (rb.writeOffset + bytes <= rb.size)
            return g_vb.current;
        const int32_t n = int32_t(g_vb.ring.size());
        for (int32_t step = 1; step <= n; ++step) {
            const int32_t i = (g_vb.current + step) % n;
            RingVertexBuffer& other = g_vb.ring[size_t(i)];
            if (other.size >= bytes && (!other.used || other.lastUse + 1 <= g_vb.frame)) {
                other.writeOffset = 0;
                g_vb.current = i;
                return i;
            }
        }
        return -1;
    }
    return -1;
}

int32_t create_ring_buffer(size_t bytes, uint32_t format, int32_t stride)
{
    gfx::Device* device = GetGraphicsDevice();
    const size_t size = std::max(bytes, size_t(MAX_BATCH_BYTES)) / size_t(stride) * size_t(stride);
    auto made = device->create_buffer(size);
    CheckD3DResult(!made.is_error(), "GR_D3D_Device->CreateBuffer", "Files/Graphics_API/WinMetro/VertexBuilderM", __LINE__);
    if (made.is_error())
        return -1;
    RingVertexBuffer rb;
    rb.buffer = made.value();
    rb.format = format;
    rb.stride = stride;
    rb.size = size;
    g_vb.ring.push_back(rb);
    g_vb.current = int32_t(g_vb.ring.size()) - 1;
    return g_vb.current;
}

// Triangles of the fans in the batch: the first vertex of each fan with
// each pair of its neighbours, fan after fan.
int32_t fan_list_count(const VertexBatch& b)
{
    int32_t count = 0;
    for (size_t f = 0; f < b.fanStarts.size(); ++f) {
        const int32_t end = f + 1 < b.fanStarts.size() ? b.fanStarts[f + 1] : b.count;
        count += std::max(0, std::min(end, b.count) - b.fanStarts[f] - 2) * 3;
    }
    return count;
}

void write_fan_list(const VertexBatch& b, uint8_t* out)
{
    const size_t stride = size_t(b.stride);
    const uint8_t* source = b.staging.data();
    for (size_t f = 0; f < b.fanStarts.size(); ++f) {
        const int32_t first = b.fanStarts[f];
        const int32_t end = std::min(f + 1 < b.fanStarts.size() ? b.fanStarts[f + 1] : b.count, b.count);
        for (int32_t i = first + 1; i + 1 < end; ++i) {
            std::memcpy(out, source + size_t(first) * stride, stride);
            std::memcpy(out + stride, source + size_t(i) * stride, stride * 2);
            out += stride * 3;
        }
    }
}

void empty_batch()
{
    g_vb.batch.count = 0;
    g_vb.batch.fanStarts.clear();
    g_vb.batch.type = -1;
    g_vb.batch.noMerge = true;
}

}

// [SECTION] Batch

void* BatchAllocVertices(int32_t primitiveType, GPUTexture* texture, uint32_t format, int32_t count)
{
    VertexBatch& b = g_vb.batch;
    ++g_vb.stats.reservations;
    size_t needed;
    if (texture == b.texture && primitiveType == b.type && format == b.format && StateManager::Pending() == 0
        && !b.noMerge && b.count + count <= b.capacity) {
        needed = size_t(b.count + count) * size_t(b.stride);
    } else {
        const int32_t previous = b.count;
        const int32_t oldCapacity = b.capacity;
        FlushVertexBatch();
        b.type = primitiveType;
        b.texture = texture;
        b.format = format;
        b.stride = stride_of(format);
        b.noMerge = primitiveType == PRIM_LINE_STRIP || primitiveType == PRIM_TRIANGLE_STRIP;
        int32_t hint = previous;
        if (previous + count <= oldCapacity || previous + count > MAX_BATCH_VERTICES)
            hint = 0;
        needed = size_t(hint + count) * size_t(b.stride);
        b.capacity = b.stride > 0 ? int32_t(b.staging.size() / size_t(b.stride)) : 0;
    }
    if (needed > b.staging.size()) {
        b.staging.resize(next_power_of_two(needed));
        b.capacity = int32_t(b.staging.size() / size_t(b.stride));
    }
    uint8_t* at = b.staging.data() + size_t(b.count) * size_t(b.stride);
    if (primitiveType == PRIM_TRIANGLE_FAN)
        b.fanStarts.push_back(b.count);
    b.count += count;
    return at;
}

void BatchRemoveVertices(int32_t count)
{
    VertexBatch& b = g_vb.batch;
    b.count = std::max(0, b.count - count);
    while (!b.fanStarts.empty() && b.fanStarts.back() >= b.count)
        b.fanStarts.pop_back();
}

int32_t MaxBatchVertices() { return MAX_BATCH_VERTICES; }
int32_t MaxBatchBytes() { return MAX_BATCH_BYTES; }

void BatchForgetTexture(const GPUTexture* texture)
{
    if (g_vb.batch.texture == texture)
        g_vb.batch.texture = nullptr;
}

void FlushVertexBatch()
{
    VertexBatch& b = g_vb.batch;
    gfx::Device* device = GetGraphicsDevice();
    if (b.type != -1 && device != nullptr) {
        int32_t drawType = b.type;
        int32_t count = b.count;
        if (b.type == PRIM_TRIANGLE_FAN) {
            drawType = PRIM_TRIANGLE_LIST;
            count = fan_list_count(b);
        }
        const size_t stride = size_t(b.stride);
        const size_t bytes = size_t(count) * stride;
        int32_t index = count > 0 ? choose_ring_buffer(bytes, b.stride) : -1;
        if (count > 0 && index < 0)
            index = create_ring_buffer(bytes, b.format, b.stride);
        if (index >= 0) {
            RingVertexBuffer& rb = g_vb.ring[size_t(index)];
            rb.lastUse = g_vb.frame;
            rb.used = true;
            const uint8_t* source = b.staging.data();
            if (b.type == PRIM_TRIANGLE_FAN) {
                if (g_vb.fanScratch.size() < bytes)
                    g_vb.fanScratch.resize(next_power_of_two(bytes));
                write_fan_list(b, g_vb.fanScratch.data());
                source = g_vb.fanScratch.data();
            }
            (void)device->write_buffer(rb.buffer, rb.writeOffset, source, bytes);
            SetTexture(BaseTextureStage(), b.texture);
            DrawPrimitive(drawType, count, int32_t(rb.writeOffset), b.format, rb.buffer);
            rb.writeOffset += bytes;
            ++g_vb.stats.drawCalls;
        }
    }
    if (b.type != -1)
        empty_batch();
    StateManager::Flush();
}

void BatchEndFrame()
{
    ++g_vb.frame;
    empty_batch();
    g_vb.batch.noMerge = false;
    g_vb.stats = BatchStats {};
}

BatchStats GetBatchStats()
{
    BatchStats s = g_vb.stats;
    s.frame = g_vb.frame;
    s.ringBuffers = int32_t(g_vb.ring.size());
    return s;
}

// [SECTION] Submission

void DrawPrimitive(int32_t primitiveType, int32_t vertexCount, int32_t byteOffset, uint32_t format, gfx::BufferId buffer)
{
    gfx::Device* device = GetGraphicsDevice();
    if (device == nullptr)
        return;
    const int32_t stride = stride_of(format);
    gfx::ProgramId program;
    gfx::InputLayout layout;
    bool hasLayout = true;
    switch (stride) {
    case 16:
        program = gfx::PROGRAM_COLOURED;
        layout = gfx::plain_vertex_layout();
        break;
    case 24:
        program = gfx::PROGRAM_TEXTURED;
        layout = gfx::textured_vertex_layout();
        break;
    case 36:
        program = GetD3DStateBlock().lighting ? gfx::PROGRAM_LIT : gfx::PROGRAM_UNLIT;
        layout = gfx::normal_vertex_layout();
        break;
    default: hasLayout = false; break;
    }
    if (!hasLayout) {
        GraphicsDebugOutput("Draw failed due to invalid input layout\n");
        return;
    }
    device->set_vertex_buffer(buffer, uint32_t(stride), uint32_t(byteOffset));
    device->set_input_layout(layout);
    device->set_program(program);
    ApplyD3DStates(true);
    device->draw(topology_of(primitiveType), uint32_t(vertexCount), 0);
}

// [SECTION] Matrices

namespace {

void recompute_world_view() { MatrixMultiply(g_vb.matrices[MATRIX_WORLD_VIEW], g_vb.matrices[MATRIX_WORLD], g_vb.matrices[MATRIX_VIEW]); }

void recompute_wvp()
{
    MatrixMultiply(g_vb.matrices[MATRIX_WORLD_VIEW_PROJECTION], g_vb.matrices[MATRIX_WORLD_VIEW], g_vb.matrices[MATRIX_PROJECTION]);
}

}

void GetMatrix(int32_t index, float out[16])
{
    if (index < 0 || index > 4)
        return;
    std::memcpy(out, g_vb.matrices[index].m, sizeof(float) * 16);
}

void SetMatrix(int32_t index, const float matrix[16])
{
    if (GetGraphicsDevice() == nullptr || index < 0 || index > 2)
        return;
    FlushVertexBatch();
    std::memcpy(g_vb.matrices[index].m, matrix, sizeof(float) * 16);
    recompute_world_view();
    recompute_wvp();
    MarkD3DDirty(D3D_DIRTY_MATRICES);
}

void SetMatrices(const float* world, const float* view, const float* projection)
{
    if (GetGraphicsDevice() == nullptr)
        return;
    FlushVertexBatch();
    if (world)
        std::memcpy(g_vb.matrices[MATRIX_WORLD].m, world, sizeof(float) * 16);
    if (view)
        std::memcpy(g_vb.matrices[MATRIX_VIEW].m, view, sizeof(float) * 16);
    if (projection)
        std::memcpy(g_vb.matrices[MATRIX_PROJECTION].m, projection, sizeof(float) * 16);
    if (world || view)
        recompute_world_view();
    recompute_wvp();
    MarkD3DDirty(D3D_DIRTY_MATRICES);
}

void SetMatrixAndInvalidateCull(int32_t index, const float matrix[16])
{
    SetMatrix(index, matrix);
    InvalidateCullRect();
}

const Matrix4* GetMatrixSet() { return g_vb.matrices; }

// [SECTION] Viewport and clears

void ApplyViewportRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    g_vb.viewport = { x, y, width, height };
    gfx::Device* device = GetGraphicsDevice();
    if (device == nullptr)
        return;
    device->set_viewport({ float(x), float(y), float(width), float(height), 0.0f, 1.0f });
    device->set_scissor({ x, y, x + width, y + height });
}

ViewportRect GetViewportRect() { return g_vb.viewport; }

namespace {

void clear_by_drawing(uint32_t colour, float depth, int32_t flags, GPUTexture* const* targets, int32_t targetCount)
{
    float saved[3][16];
    const int32_t order[3] = { MATRIX_WORLD, MATRIX_VIEW, MATRIX_PROJECTION };
    Matrix4 identity;
    MatrixIdentity(identity);
    for (int32_t i = 0; i < 3; ++i) {
        GetMatrix(order[i], saved[i]);
        SetMatrixAndInvalidateCull(order[i], identity.m);
    }
    SaveD3DStates();
    D3DStateBlock& b = GetD3DStateBlock();
    b.cull = gfx::CullMode::None;
    b.alphaTestEnable = false;
    b.blendEnable = false;
    b.colourWriteMask = (flags & 1) ? 15 : 0;
    b.depthEnable = (flags & 2) != 0;
    b.depthFunc = gfx::Comparison::Always;
    b.depthWrite = (flags & 2) != 0;
    MarkD3DDirty(D3D_DIRTY_ALL_OBJECTS);
    const bool pushed = targetCount > 1 && PushRenderTargetLevel();
    const int32_t passes = std::max(targetCount, 1);
    for (int32_t t = 0; t < passes; ++t) {
        if (targetCount > 1) {
            SetRenderTarget(0, targets[t]);
            for (int32_t slot = 1; slot < 4; ++slot)
                SetRenderTarget(slot, nullptr);
        }
        auto* v = static_cast<gfx::PlainVertex*>(BatchAllocVertices(PRIM_TRIANGLE_STRIP, nullptr, 16, 4));
        const float corners[4][2] = { { -1, -1 }, { -1, 1 }, { 1, -1 }, { 1, 1 } };
        for (int32_t i = 0; i < 4; ++i)
            v[i] = { corners[i][0], corners[i][1], depth, colour };
        FlushVertexBatch();
    }
    if (pushed)
        PopRenderTargetLevel();
    for (int32_t i = 0; i < 3; ++i)
        SetMatrixAndInvalidateCull(order[i], saved[i]);
    RestoreD3DStates();
}

}

void ClearTargets(uint32_t colour, float depth, int32_t stencil, int32_t flags)
{
    (void)stencil; // stencil always clears to 0
    gfx::Device* device = GetGraphicsDevice();
    if (device == nullptr || flags == 0)
        return;
    GPUTexture* const* level = CurrentRenderTargetLevel();
    GPUTexture* targets[4] {};
    gfx::TextureId views[4] {};
    int32_t targetCount = 0;
    int32_t width = 0, height = 0;
    for (int32_t slot = 0; slot < 4; ++slot) {
        GPUTexture* t = level[slot];
        if (t == nullptr)
            continue;
        EnsureGPUTexture(t, false, -1);
        if (t->objects == nullptr)
            continue;
        if (targetCount == 0) {
            width = t->width;
            height = t->height;
        }
        targets[targetCount] = t;
        views[targetCount++] = t->objects->texture;
    }
    gfx::TextureId depthView;
    if (targetCount > 0) {
        GPUTexture* d = level[4];
        if (d && d->objects)
            depthView = d->objects->depth;
    } else {
        const GraphicsDisplay& display = GetGraphicsDisplay();
        views[targetCount++] = display.backBuffer;
        depthView = display.defaultDepth;
        width = display.backBufferWidth;
        height = display.backBufferHeight;
    }
    const ViewportRect& vp = g_vb.viewport;
    if (vp.x == 0 && vp.y == 0 && vp.width == width && vp.height == height) {
        if (flags & 1) {
            const gfx::ClearColour c { float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                float((colour >> 16) & 0xFF) / 255.0f, float(colour >> 24) / 255.0f };
            for (int32_t i = 0; i < targetCount; ++i)
                device->clear_render_target(views[i], c);
        }
        if ((flags & 2) && depthView.is_valid())
            device->clear_depth_stencil(depthView, gfx::CLEAR_DEPTH | gfx::CLEAR_STENCIL, 1.0f, 0);
    } else {
        // Targets of the level stay bound: a single target is drawn in place.
        clear_by_drawing(colour, depth, flags, targets, targetCount > 0 && targets[0] ? targetCount : 0);
    }
    ++g_vb.stats.clears;
}

// [SECTION] Device lifetime

void CreateBuiltinShaders()
{
    // The built-in pairs live in the device; only our side is reset.
    ReleaseBatchResources();
}

void ReleaseBatchResources()
{
    gfx::Device* device = GetGraphicsDevice();
    for (RingVertexBuffer& rb : g_vb.ring)
        if (device)
            device->destroy_buffer(rb.buffer);
    g_vb.ring.clear();
    g_vb.current = -1;
}

void ResetVertexBuilder()
{
    ReleaseBatchResources();
    g_vb.batch.type = -1;
    g_vb.batch.count = 0;
    g_vb.batch.fanStarts.clear();
    g_vb.batch.texture = nullptr;
    g_vb.batch.noMerge = false;
    // A new device starts with the first staging size, not the last device's.
    g_vb.batch.staging = {};
    g_vb.batch.capacity = 0;
    g_vb.frame = 0;
    g_vb.stats = BatchStats {};
    for (Matrix4& m : g_vb.matrices)
        MatrixIdentity(m);
    g_vb.viewport = {};
}
