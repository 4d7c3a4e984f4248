#pragma once
// The software graphics device: textures, render targets with depth and
// stencil, buffers, state blocks, programs and draws, rendered into memory
// and shown through a Presenter.
//
// Raster rules: pixel centres at +0.5; vertices snapped to 1/256 pixel;
// triangles cover a pixel whose centre is inside, or on a top or left edge;
// lines light one pixel per step along their longer axis, from the start
// (included) to the end (excluded); a point lights the pixel whose square
// around the point holds its centre by the same top-left rule. Sampling and
// blending use fixed 8-bit arithmetic (sampler.h, output_merger.h), so every
// result is exact and repeatable.
//
// Draws are recorded and run later, tile by tile (TILE_SIZE squares) on a
// pool of threads, primitives in order within each tile: the picture never
// depends on the number of threads. Anything that needs the pixels (read
// back, present, writing a texture a pending draw samples) runs the pending
// work first. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "host/gfx/program.h"
#include "host/gfx/types.h"
#include "host/result.h"

namespace host::gfx {

class Presenter;
struct DeviceState;

struct DeviceOptions {
    int32_t back_buffer_width = 640;
    int32_t back_buffer_height = 480;
    // Threads that render, the calling one included; 0 uses every core.
    int32_t thread_count = 0;
};

enum class DeviceStatus : uint8_t {
    Ready,
    Removed, // the device is gone; make a new one
    Reset,   // likewise, reported as a reset
};

enum class PresentStatus : uint8_t {
    Presented,
    DeviceRemoved,
    DeviceReset,
};

struct DeviceStats {
    uint64_t draw_calls = 0;
    uint64_t primitives = 0; // after culling and clipping
    uint64_t passes = 0;     // batches of recorded work run on the tiles
};

class Device {
public:
    static Result<std::unique_ptr<Device>> create(const DeviceOptions& options);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // [SECTION] Capabilities and faults
    int32_t max_texture_size() const;
    // Only single-sampled targets are supported.
    bool supports_sample_count(int32_t samples) const;
    int32_t thread_count() const;
    DeviceStatus status() const;
    // Test switch: the next present or resource creation reports the device
    // as lost, and it stays lost: creations fail, draws do nothing.
    void inject_device_loss(DeviceStatus loss);

    // [SECTION] Back buffer
    // A BGRA8 render target the size of the window's client area.
    TextureId back_buffer() const;
    // Contents are lost; the handle stays the same.
    Result<void> resize_back_buffer(int32_t width, int32_t height);
    // Runs pending work and hands the back buffer to the presenter (none:
    // nothing is shown).
    Result<PresentStatus> present(Presenter* presenter, int32_t sync_interval);

    // [SECTION] Textures
    // Contents start as zero.
    Result<TextureId> create_texture(const TextureDesc& desc);
    // Also unbinds it from stages and targets.
    void destroy_texture(TextureId texture);
    // Null for a stale handle.
    const TextureDesc* texture_desc(TextureId texture) const;
    // Changes whenever the contents may have (writes and recorded draws or
    // clears into it); equal values mean equal contents. Unique across
    // devices; 0 for a stale handle.
    uint64_t content_serial(TextureId texture) const;
    // Writes a box of one level from rows in the texture's own format.
    Result<void> update_texture(TextureId texture, int32_t level, const Box& box, const void* data, size_t row_pitch);
    // Reads a box of level 0 as RGBA8 bytes (byte 0 red) whatever the format.
    Result<void> read_back(TextureId texture, const Box& box, uint8_t* rgba, size_t row_pitch);
    // Level 0 of `source` into `destination`, texel for texel: both 8-bit
    // colour textures (RGBA8 or BGRA8) of one size. In order with recorded
    // work; what a 1:1 point-sampled, unblended full-size draw would give.
    Result<void> copy_texture(TextureId destination, TextureId source);
    // Whole texture, whatever is bound.
    void clear_render_target(TextureId texture, const ClearColour& colour);
    void clear_depth_stencil(TextureId texture, uint8_t clear_flags, float depth, uint8_t stencil);

    // [SECTION] Buffers (vertex and constant data)
    Result<BufferId> create_buffer(size_t bytes);
    void destroy_buffer(BufferId buffer);
    // Bytes past the end are not written.
    Result<void> write_buffer(BufferId buffer, size_t offset, const void* data, size_t bytes);

    // [SECTION] Programs
    Result<void> register_program(ProgramId id, const ProgramDesc& desc);
    // True when the layout supplies every input the program reads.
    bool accepts_layout(ProgramId id, const InputLayout& layout) const;

    // [SECTION] Pipeline state
    // Binding a texture as a target unbinds it from every stage; a target is
    // never sampled while it is drawn into.
    void set_render_targets(std::span<const TextureId> colour, TextureId depth);
    void set_viewport(const Viewport& viewport);
    void set_scissor(const Rect& rect);
    void set_blend_state(const BlendState& state);
    void set_depth_stencil_state(const DepthStencilState& state, uint8_t stencil_ref);
    void set_rasterizer_state(const RasterizerState& state);
    void set_sampler(int32_t stage, const SamplerState& state);
    // An empty stage samples as transparent black.
    void set_texture(int32_t stage, TextureId texture);
    void set_constant_buffer(ShaderStage stage, int32_t slot, BufferId buffer);
    void set_program(ProgramId id);
    void set_input_layout(const InputLayout& layout);
    void set_vertex_buffer(BufferId buffer, uint32_t stride, uint32_t byte_offset);

    // Non-indexed draw. False when nothing could be drawn because of the
    // bindings (no program, a layout without the program's inputs, no vertex
    // buffer); vertices past the buffer's end are dropped.
    bool draw(Topology topology, uint32_t vertex_count, uint32_t start_vertex);

    // [SECTION] Work
    // Runs everything recorded so far.
    void flush();
    DeviceStats stats() const;

private:
    Device();
    std::unique_ptr<DeviceState> m_state;
};

}
