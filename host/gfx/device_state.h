#pragma once
// What the device keeps, shared by its source files: resources, the bound
// state, and the pass (recorded work waiting to run on the tiles).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/gfx/device.h"
#include "host/gfx/output_merger.h"
#include "host/gfx/program.h"
#include "host/gfx/sampler.h"
#include "host/gfx/types.h"
#include "host/gfx/worker_pool.h"

namespace host::gfx {

// [SECTION] Resources

struct TextureStore {
    TextureDesc desc;
    // Per level, one 32-bit word per texel: RGBA8 (byte 0 red) for colour
    // formats, whatever their own layout; packed depth-stencil for D24S8.
    std::vector<std::vector<uint32_t>> texels;
    std::vector<TextureLevel> views;
    uint64_t sampled_in_pass = 0; // serial of the pending pass that samples it
    // Changes whenever the contents may have; unique across devices, so a
    // presenter can tell an unchanged frame from a new one.
    uint64_t content_serial = 0;
};

// Stamps the store as written (or about to be, by recorded work).
void mark_written(TextureStore& store);

struct BufferStore {
    std::vector<std::byte> bytes;
};

template<class T, class Tag>
struct SlotTable {
    struct Slot {
        uint32_t generation = 0;
        std::unique_ptr<T> item;
    };
    std::vector<Slot> slots;
    uint32_t next_generation = 1;

    Handle<Tag> add(std::unique_ptr<T> item);
    T* get(Handle<Tag> handle) const;
    std::unique_ptr<T> remove(Handle<Tag> handle);
};

// A bump allocator of fixed blocks: addresses stay put while a pass records,
// and the blocks are kept for the next pass.
class BlockArena {
public:
    // 16-byte aligned.
    std::byte* allocate(size_t bytes);
    void reset();

private:
    static constexpr size_t BLOCK_BYTES = 64 * 1024;
    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        size_t size = 0;
    };
    std::vector<Block> m_blocks;
    size_t m_block = 0;
    size_t m_used = 0;
};

// [SECTION] Recorded work

struct DrawState {
    const ProgramDesc* program = nullptr;
    ConstantView pixel_constants; // copies in the pass arena
    SamplerBinding samplers[MAX_TEXTURE_STAGES];
    BlendSetup blend;
    DepthStencilState depth_stencil;
    uint8_t stencil_ref = 0;
    bool has_depth_stage = false;
    RasterizerState raster;
    Viewport viewport;
    Rect clip; // target, viewport and scissor together
};

enum class PrimKind : uint8_t { Triangle, Line, Point, ClearColour, ClearDepthStencil };

// Edge functions in pixel units: a pixel (x, y) is covered when
// a * x + b * y + c >= 0 for all three (the top-left rule is in c).
struct TriangleEdges {
    int64_t a[3];
    int64_t b[3];
    int64_t c[3];
};

// End points in 1/256 pixel.
struct LineEnds {
    int64_t x0, y0, x1, y1;
    bool x_major;
};

struct ClearValue {
    uint32_t value;
    uint8_t slot;  // colour target
    uint8_t flags; // CLEAR_DEPTH / CLEAR_STENCIL
};

struct Prim {
    PrimKind kind = PrimKind::Triangle;
    bool perspective = false;
    uint8_t varying_count = 0;
    uint32_t flat_mask = 0; // varyings with one value over the primitive
    uint32_t draw = 0;
    // Its planes: z, then q when perspective, then varyings. An offset into
    // its setup job's planes until the job ends, then the address.
    uint32_t plane_offset = 0;
    const float* planes = nullptr;
    // Pixels it may touch, right and bottom exclusive; also the origin of its planes.
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    union {
        TriangleEdges tri;
        LineEnds line;
        ClearValue clear;
    };
    Prim() : tri {} { }
};

// A plane gives a value at pixel (x, y) as c + a * (x - x0) + b * (y - y0),
// stored a, b, c; (x0, y0) is the primitive's first pixel.
constexpr int32_t PLANE_FLOATS = 3;

// Sub-pixel precision: positions are held in 1/256 pixel.
constexpr int64_t SUBPIXEL = 256;
constexpr int64_t HALF_PIXEL = SUBPIXEL / 2;

// Division rounding down or up, for a positive divisor.
inline int64_t floor_div(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

// A draw as recorded: its vertices already through the vertex stage.
struct DrawCommand {
    uint32_t draw = 0; // state, in Pass::draws
    Topology topology = Topology::TriangleList;
    uint32_t first_vertex = 0;
    uint32_t vertex_count = 0;
    uint32_t clear = UINT32_MAX; // a clear instead: its primitive in Pass::clears
};

// Primitives [first, first + count) of one command, set up by one thread
// into its own lists (a cache line of its own: threads fill them side by side).
struct alignas(64) SetupJob {
    uint32_t command = 0;
    uint32_t first = 0;
    uint32_t count = 0;
    std::vector<Prim> prims;
    std::vector<float> planes;
};

// Recorded work runs in three parallel steps, each in a fixed order of its
// own: primitive setup by jobs, binning by rows of tiles (every row walks
// all primitives in order), then the tiles.
struct Pass {
    uint64_t serial = 1;
    TextureStore* colour[MAX_COLOUR_TARGETS] {};
    TextureStore* depth = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t tiles_x = 0;
    int32_t tiles_y = 0;

    std::vector<DrawState> draws;
    std::vector<VertexOutput> vertices;
    std::vector<DrawCommand> commands;
    std::vector<Prim> clears;
    BlockArena constants;

    std::vector<SetupJob> jobs; // the first job_count are in use
    uint32_t job_count = 0;
    std::vector<std::vector<const Prim*>> tile_prims;
    std::vector<uint32_t> busy_tiles;

    bool is_empty() const { return commands.empty(); }
};

// [SECTION] The device

struct BoundState {
    TextureId colour[MAX_COLOUR_TARGETS] {};
    TextureId depth {};
    Viewport viewport;
    Rect scissor;
    BlendState blend;
    DepthStencilState depth_stencil;
    uint8_t stencil_ref = 0;
    RasterizerState raster;
    SamplerState samplers[MAX_TEXTURE_STAGES];
    TextureId textures[MAX_TEXTURE_STAGES] {};
    BufferId constants[2][MAX_CONSTANT_SLOTS] {};
    ProgramId program {};
    InputLayout layout;
    BufferId vertex_buffer {};
    uint32_t vertex_stride = 0;
    uint32_t vertex_offset = 0;
};

struct DeviceState {
    explicit DeviceState(int32_t threads)
        : pool(threads)
    {
    }

    WorkerPool pool;
    DeviceStatus status = DeviceStatus::Ready;
    DeviceStatus pending_loss = DeviceStatus::Ready;
    DeviceStats stats;

    SlotTable<TextureStore, TextureTag> textures;
    SlotTable<BufferStore, BufferTag> buffers;
    ProgramDesc programs[MAX_PROGRAMS] {};
    TextureId back_buffer {};

    BoundState bound;
    bool draw_state_dirty = true;
    Pass pass;
    bool pass_open = false;

    // Reused per draw.
    std::vector<VertexInput> vertex_in;

    // Reports a pending injected loss; true when the device is lost.
    bool check_lost();
    void run_pass();
    void open_pass_if_needed();
    uint32_t current_draw_state();
    bool is_pass_target(const TextureStore* texture) const;
    void flush_if_used(const TextureStore* texture);
};

// [SECTION] Between the source files

Result<std::unique_ptr<TextureStore>> make_texture_store(const TextureDesc& desc);
// A row in the texture's own format in, RGBA8 words (or packed depth-stencil) out.
void convert_in(Format format, const uint8_t* src, int32_t count, uint32_t* dst);

// Fetches and shades the draw's vertices and records it into the pass.
void record_draw(DeviceState& device, Topology topology, uint32_t vertex_count, uint32_t start_vertex);
// Records a clear, in order with the draws.
void record_clear(Pass& pass, const Prim& clear);
// Splits the recorded commands into setup jobs.
void plan_setup_jobs(Pass& pass);
// Sets up one job's primitives: assembly, clipping, projection, culling, edges, planes.
void run_setup_job(Pass& pass, uint32_t job);
// Adds every primitive touching a row of tiles to those tiles, in order.
void bin_tile_row(Pass& pass, uint32_t row);
// The row (x-major) or column (y-major) a line lights at major-axis pixel i.
int64_t line_minor_at(const LineEnds& line, int64_t i);
// Runs one tile's primitives, in order.
void run_tile(const Pass& pass, uint32_t tile);

}
