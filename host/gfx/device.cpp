// The device: resources, bound state, the pass and when it runs.

// [SECTION] Tables and arena
// [SECTION] Pass
// [SECTION] Creation, capabilities, faults
// [SECTION] Back buffer and present
// [SECTION] Textures
// [SECTION] Buffers and programs
// [SECTION] Pipeline state
// [SECTION] Draw

#include "host/gfx/device.h"

#include "host/gfx/device_state.h"
#include "host/gfx/present.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <thread>

namespace host::gfx {

// Read-back copies stored words as bytes R, G, B, A.
static_assert(std::endian::native == std::endian::little);

// A pass runs early past this many shaded vertices, to bound its memory.
constexpr size_t PASS_VERTEX_LIMIT = 1 << 17;

// [SECTION] Tables and arena

template<class T, class Tag>
Handle<Tag> SlotTable<T, Tag>::add(std::unique_ptr<T> item)
{
    uint32_t index = 0;
    while (index < slots.size() && slots[index].item)
        ++index;
    if (index == slots.size())
        slots.emplace_back();
    slots[index].item = std::move(item);
    slots[index].generation = next_generation++;
    return Handle<Tag> { index, slots[index].generation };
}

template<class T, class Tag>
T* SlotTable<T, Tag>::get(Handle<Tag> handle) const
{
    if (handle.generation == 0 || handle.slot >= slots.size() || slots[handle.slot].generation != handle.generation)
        return nullptr;
    return slots[handle.slot].item.get();
}

template<class T, class Tag>
std::unique_ptr<T> SlotTable<T, Tag>::remove(Handle<Tag> handle)
{
    if (!get(handle))
        return nullptr;
    slots[handle.slot].generation = 0;
    return std::move(slots[handle.slot].item);
}

template struct SlotTable<TextureStore, TextureTag>;
template struct SlotTable<BufferStore, BufferTag>;

std::byte* BlockArena::allocate(size_t bytes)
{
    bytes = (bytes + 15) & ~size_t { 15 };
    while (m_block < m_blocks.size() && m_used + bytes > m_blocks[m_block].size) {
        ++m_block;
        m_used = 0;
    }
    if (m_block == m_blocks.size()) {
        const size_t size = std::max(bytes, BLOCK_BYTES);
        m_blocks.push_back(Block { std::make_unique<std::byte[]>(size), size });
        m_used = 0;
    }
    std::byte* out = m_blocks[m_block].bytes.get() + m_used;
    m_used += bytes;
    return out;
}

void BlockArena::reset()
{
    m_block = 0;
    m_used = 0;
}

// [SECTION] Pass

bool DeviceState::check_lost()
{
    if (pending_loss != DeviceStatus::Ready) {
        status = pending_loss;
        pending_loss = DeviceStatus::Ready;
    }
    return status != DeviceStatus::Ready;
}

void mark_written(TextureStore& store)
{
    static std::atomic<uint64_t> s_serial { 0 };
    store.content_serial = s_serial.fetch_add(1, std::memory_order_relaxed) + 1;
}

void DeviceState::open_pass_if_needed()
{
    if (pass_open)
        return;
    int32_t width = INT32_MAX;
    int32_t height = INT32_MAX;
    for (int32_t slot = 0; slot < MAX_COLOUR_TARGETS; ++slot) {
        pass.colour[slot] = textures.get(bound.colour[slot]);
        if (pass.colour[slot]) {
            width = std::min(width, pass.colour[slot]->desc.width);
            height = std::min(height, pass.colour[slot]->desc.height);
        }
    }
    pass.depth = textures.get(bound.depth);
    if (pass.depth) {
        width = std::min(width, pass.depth->desc.width);
        height = std::min(height, pass.depth->desc.height);
    }
    pass.width = width == INT32_MAX ? 0 : width;
    pass.height = height == INT32_MAX ? 0 : height;
    pass.tiles_x = (pass.width + TILE_SIZE - 1) / TILE_SIZE;
    pass.tiles_y = (pass.height + TILE_SIZE - 1) / TILE_SIZE;
    const size_t tiles = static_cast<size_t>(pass.tiles_x) * static_cast<size_t>(pass.tiles_y);
    if (pass.tile_prims.size() < tiles)
        pass.tile_prims.resize(tiles);
    pass_open = true;
    draw_state_dirty = true;
}

void DeviceState::run_pass()
{
    if (pass_open && !pass.is_empty()) {
        plan_setup_jobs(pass);
        pool.run(pass.job_count, [](void* context, uint32_t job) { run_setup_job(*static_cast<Pass*>(context), job); },
            &pass);
        pool.run(static_cast<uint32_t>(pass.tiles_y),
            [](void* context, uint32_t row) { bin_tile_row(*static_cast<Pass*>(context), row); }, &pass);
        for (uint32_t j = 0; j < pass.job_count; ++j) {
            if (pass.commands[pass.jobs[j].command].clear == UINT32_MAX)
                stats.primitives += pass.jobs[j].prims.size();
        }
        const uint32_t tiles = static_cast<uint32_t>(pass.tiles_x * pass.tiles_y);
        for (uint32_t tile = 0; tile < tiles; ++tile) {
            if (!pass.tile_prims[tile].empty())
                pass.busy_tiles.push_back(tile);
        }
        // Busiest tiles first, so no thread is left with a big one at the end.
        std::sort(pass.busy_tiles.begin(), pass.busy_tiles.end(), [this](uint32_t a, uint32_t b) {
            const size_t na = pass.tile_prims[a].size();
            const size_t nb = pass.tile_prims[b].size();
            return na != nb ? na > nb : a < b;
        });
        pool.run(static_cast<uint32_t>(pass.busy_tiles.size()),
            [](void* context, uint32_t job) {
                const Pass& p = *static_cast<const Pass*>(context);
                run_tile(p, p.busy_tiles[job]);
            },
            &pass);
        ++stats.passes;
    }
    for (const uint32_t tile : pass.busy_tiles)
        pass.tile_prims[tile].clear();
    pass.busy_tiles.clear();
    pass.draws.clear();
    pass.vertices.clear();
    pass.commands.clear();
    pass.clears.clear();
    pass.job_count = 0;
    pass.constants.reset();
    ++pass.serial;
    pass_open = false;
    draw_state_dirty = true;
}

bool DeviceState::is_pass_target(const TextureStore* texture) const
{
    if (!pass_open)
        return false;
    for (const TextureStore* target : pass.colour) {
        if (target == texture)
            return true;
    }
    return pass.depth == texture;
}

void DeviceState::flush_if_used(const TextureStore* texture)
{
    if (pass_open && !pass.is_empty() && (texture->sampled_in_pass == pass.serial || is_pass_target(texture)))
        run_pass();
}

uint32_t DeviceState::current_draw_state()
{
    if (!draw_state_dirty && !pass.draws.empty())
        return static_cast<uint32_t>(pass.draws.size() - 1);
    DrawState& draw = pass.draws.emplace_back();
    draw.program = &programs[bound.program.value];
    for (int32_t slot = 0; slot < MAX_CONSTANT_SLOTS; ++slot) {
        const BufferStore* buffer = buffers.get(bound.constants[1][slot]);
        if (!buffer || buffer->bytes.empty())
            continue;
        std::byte* copy = pass.constants.allocate(buffer->bytes.size());
        std::memcpy(copy, buffer->bytes.data(), buffer->bytes.size());
        draw.pixel_constants.set(slot, copy, buffer->bytes.size());
    }
    for (int32_t stage = 0; stage < MAX_TEXTURE_STAGES; ++stage) {
        TextureStore* texture = textures.get(bound.textures[stage]);
        SamplerBinding& binding = draw.samplers[stage];
        binding.state = bound.samplers[stage];
        if (!texture)
            continue;
        binding.levels = texture->views.data();
        binding.level_count = static_cast<int32_t>(texture->views.size());
        texture->sampled_in_pass = pass.serial;
    }
    draw.blend = make_blend_setup(bound.blend);
    draw.depth_stencil = bound.depth_stencil;
    draw.stencil_ref = bound.stencil_ref;
    draw.has_depth_stage = pass.depth && (bound.depth_stencil.depth_enable || bound.depth_stencil.stencil_enable);
    draw.raster = bound.raster;
    draw.viewport = bound.viewport;

    // Pixels whose centres lie inside the viewport, the targets and the scissor.
    const Viewport& vp = bound.viewport;
    const auto edge = [](double value) {
        return static_cast<int32_t>(std::clamp(std::ceil(value - 0.5), -1.0e9, 1.0e9));
    };
    Rect clip { 0, 0, pass.width, pass.height };
    clip.left = std::max(clip.left, edge(vp.x));
    clip.top = std::max(clip.top, edge(vp.y));
    clip.right = std::min(clip.right, edge(static_cast<double>(vp.x) + vp.width));
    clip.bottom = std::min(clip.bottom, edge(static_cast<double>(vp.y) + vp.height));
    if (bound.raster.scissor_enable) {
        clip.left = std::max(clip.left, bound.scissor.left);
        clip.top = std::max(clip.top, bound.scissor.top);
        clip.right = std::min(clip.right, bound.scissor.right);
        clip.bottom = std::min(clip.bottom, bound.scissor.bottom);
    }
    draw.clip = clip;
    draw_state_dirty = false;
    return static_cast<uint32_t>(pass.draws.size() - 1);
}

// [SECTION] Creation, capabilities, faults

Device::Device() = default;

Device::~Device() = default;

Result<std::unique_ptr<Device>> Device::create(const DeviceOptions& options)
{
    int32_t threads = options.thread_count;
    if (threads <= 0)
        threads = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    std::unique_ptr<Device> device(new Device());
    device->m_state = std::make_unique<DeviceState>(threads);
    DeviceState& d = *device->m_state;
    for (const ProgramId id : { PROGRAM_COLOURED, PROGRAM_TEXTURED, PROGRAM_UNLIT, PROGRAM_LIT })
        d.programs[id.value] = *builtin_program(id);
    TextureDesc desc;
    desc.width = options.back_buffer_width;
    desc.height = options.back_buffer_height;
    desc.format = Format::Bgra8;
    desc.bind = BIND_RENDER_TARGET;
    d.back_buffer = d.textures.add(TRY(make_texture_store(desc)));
    return device;
}

int32_t Device::max_texture_size() const { return MAX_TEXTURE_SIZE; }

bool Device::supports_sample_count(int32_t samples) const { return samples == 1; }

int32_t Device::thread_count() const { return m_state->pool.thread_count(); }

DeviceStatus Device::status() const { return m_state->status; }

void Device::inject_device_loss(DeviceStatus loss) { m_state->pending_loss = loss; }

DeviceStats Device::stats() const { return m_state->stats; }

// [SECTION] Back buffer and present

TextureId Device::back_buffer() const { return m_state->back_buffer; }

Result<void> Device::resize_back_buffer(int32_t width, int32_t height)
{
    DeviceState& d = *m_state;
    if (d.check_lost())
        return Error("device removed");
    TextureStore* store = d.textures.get(d.back_buffer);
    TextureDesc desc = store->desc;
    desc.width = width;
    desc.height = height;
    auto resized = TRY(make_texture_store(desc));
    d.run_pass();
    *store = std::move(*resized);
    return {};
}

Result<PresentStatus> Device::present(Presenter* presenter, int32_t sync_interval)
{
    DeviceState& d = *m_state;
    if (d.check_lost())
        return d.status == DeviceStatus::Reset ? PresentStatus::DeviceReset : PresentStatus::DeviceRemoved;
    d.run_pass();
    if (presenter) {
        const TextureStore& back = *d.textures.get(d.back_buffer);
        const FrameView frame { back.texels[0].data(), back.desc.width, back.desc.height,
            static_cast<size_t>(back.desc.width) * 4, back.content_serial };
        TRY(presenter->present_to_window(frame, sync_interval));
    }
    return PresentStatus::Presented;
}

void Device::flush() { m_state->run_pass(); }

// [SECTION] Textures

Result<TextureId> Device::create_texture(const TextureDesc& desc)
{
    DeviceState& d = *m_state;
    if (d.check_lost())
        return Error("device removed");
    return d.textures.add(TRY(make_texture_store(desc)));
}

void Device::destroy_texture(TextureId texture)
{
    DeviceState& d = *m_state;
    TextureStore* store = d.textures.get(texture);
    if (!store || texture == d.back_buffer)
        return;
    d.flush_if_used(store);
    if (d.is_pass_target(store))
        d.run_pass();
    for (TextureId& id : d.bound.colour) {
        if (id == texture)
            id = {};
    }
    if (d.bound.depth == texture)
        d.bound.depth = {};
    for (TextureId& id : d.bound.textures) {
        if (id == texture)
            id = {};
    }
    d.draw_state_dirty = true;
    d.textures.remove(texture);
}

uint64_t Device::content_serial(TextureId texture) const
{
    const TextureStore* store = m_state->textures.get(texture);
    return store ? store->content_serial : 0;
}

const TextureDesc* Device::texture_desc(TextureId texture) const
{
    const TextureStore* store = m_state->textures.get(texture);
    return store ? &store->desc : nullptr;
}

namespace {

bool box_fits(const Box& box, int32_t width, int32_t height)
{
    return box.x >= 0 && box.y >= 0 && box.width > 0 && box.height > 0 && box.width <= width - box.x
        && box.height <= height - box.y;
}

}

Result<void> Device::update_texture(TextureId texture, int32_t level, const Box& box, const void* data,
    size_t row_pitch)
{
    DeviceState& d = *m_state;
    TextureStore* store = d.textures.get(texture);
    if (!store)
        return Error("no such texture");
    if (level < 0 || level >= store->desc.mip_levels)
        return Error("no such mip level");
    const TextureLevel& view = store->views[static_cast<size_t>(level)];
    if (!box_fits(box, view.width, view.height) || data == nullptr)
        return Error("box outside the texture");
    d.flush_if_used(store);
    mark_written(*store);
    uint32_t* texels = store->texels[static_cast<size_t>(level)].data();
    const auto* src = static_cast<const uint8_t*>(data);
    for (int32_t row = 0; row < box.height; ++row) {
        uint32_t* dst = texels + static_cast<size_t>(box.y + row) * static_cast<size_t>(view.width) + box.x;
        convert_in(store->desc.format, src + static_cast<size_t>(row) * row_pitch, box.width, dst);
    }
    return {};
}

Result<void> Device::read_back(TextureId texture, const Box& box, uint8_t* rgba, size_t row_pitch)
{
    DeviceState& d = *m_state;
    const TextureStore* store = d.textures.get(texture);
    if (!store)
        return Error("no such texture");
    if (store->desc.format == Format::D24S8)
        return Error("depth-stencil textures are not read back");
    if (!box_fits(box, store->desc.width, store->desc.height) || rgba == nullptr)
        return Error("box outside the texture");
    if (d.is_pass_target(store))
        d.run_pass();
    const uint32_t* texels = store->texels[0].data();
    for (int32_t row = 0; row < box.height; ++row) {
        const size_t first = static_cast<size_t>(box.y + row) * static_cast<size_t>(store->desc.width) + box.x;
        const uint32_t* src = texels + first;
        std::memcpy(rgba + static_cast<size_t>(row) * row_pitch, src, static_cast<size_t>(box.width) * 4);
    }
    return {};
}

Result<void> Device::copy_texture(TextureId destination, TextureId source)
{
    DeviceState& d = *m_state;
    TextureStore* dst = d.textures.get(destination);
    const TextureStore* src = d.textures.get(source);
    if (!dst || !src || dst == src)
        return Error("no such texture");
    if (d.status != DeviceStatus::Ready)
        return Error("device removed");
    const auto is_8bit = [](Format f) { return f == Format::Rgba8 || f == Format::Bgra8; };
    if (!is_8bit(dst->desc.format) || !is_8bit(src->desc.format) || dst->desc.width != src->desc.width
        || dst->desc.height != src->desc.height)
        return Error("a copy needs two 8-bit colour textures of one size");
    // Both stores hold RGBA8 words whatever their format: the words move as
    // they are, after any recorded work on either.
    if (d.is_pass_target(src) || d.is_pass_target(dst))
        d.run_pass();
    d.flush_if_used(dst);
    mark_written(*dst);
    std::copy(src->texels[0].begin(), src->texels[0].end(), dst->texels[0].begin());
    return {};
}

void Device::clear_render_target(TextureId texture, const ClearColour& colour)
{
    DeviceState& d = *m_state;
    TextureStore* store = d.textures.get(texture);
    if (!store || !(store->desc.bind & BIND_RENDER_TARGET) || d.status != DeviceStatus::Ready)
        return;
    mark_written(*store);
    const uint32_t value = pack_unorm8(colour.r, colour.g, colour.b, colour.a);
    const bool is_bound = std::find(std::begin(d.bound.colour), std::end(d.bound.colour), texture)
        != std::end(d.bound.colour);
    if (is_bound) {
        d.open_pass_if_needed();
        // Recorded in order with the draws; a target larger than the pass is cleared whole below.
        if (d.pass.width == store->desc.width && d.pass.height == store->desc.height) {
            for (int32_t slot = 0; slot < MAX_COLOUR_TARGETS; ++slot) {
                if (!(d.bound.colour[slot] == texture))
                    continue;
                Prim prim;
                prim.kind = PrimKind::ClearColour;
                prim.x1 = d.pass.width;
                prim.y1 = d.pass.height;
                prim.clear = ClearValue { value, static_cast<uint8_t>(slot), 0 };
                record_clear(d.pass, prim);
                return;
            }
        }
    }
    d.flush_if_used(store);
    if (d.is_pass_target(store))
        d.run_pass();
    std::fill(store->texels[0].begin(), store->texels[0].end(), value);
}

void Device::clear_depth_stencil(TextureId texture, uint8_t clear_flags, float depth, uint8_t stencil)
{
    DeviceState& d = *m_state;
    TextureStore* store = d.textures.get(texture);
    if (!store || store->desc.format != Format::D24S8 || d.status != DeviceStatus::Ready || clear_flags == 0)
        return;
    mark_written(*store);
    const uint32_t value = depth_to_unorm24(depth) | (static_cast<uint32_t>(stencil) << 24);
    if (d.bound.depth == texture) {
        d.open_pass_if_needed();
        if (d.pass.width == store->desc.width && d.pass.height == store->desc.height) {
            Prim prim;
            prim.kind = PrimKind::ClearDepthStencil;
            prim.x1 = d.pass.width;
            prim.y1 = d.pass.height;
            prim.clear = ClearValue { value, 0, clear_flags };
            record_clear(d.pass, prim);
            return;
        }
    }
    d.flush_if_used(store);
    if (d.is_pass_target(store))
        d.run_pass();
    uint32_t keep = 0;
    if (!(clear_flags & CLEAR_DEPTH))
        keep |= DEPTH_MASK;
    if (!(clear_flags & CLEAR_STENCIL))
        keep |= ~DEPTH_MASK;
    for (uint32_t& texel : store->texels[0])
        texel = (texel & keep) | (value & ~keep);
}

// [SECTION] Buffers and programs

Result<BufferId> Device::create_buffer(size_t bytes)
{
    DeviceState& d = *m_state;
    if (d.check_lost())
        return Error("device removed");
    if (bytes == 0)
        return Error("empty buffer");
    auto buffer = std::make_unique<BufferStore>();
    buffer->bytes.assign(bytes, std::byte { 0 });
    return d.buffers.add(std::move(buffer));
}

void Device::destroy_buffer(BufferId buffer)
{
    DeviceState& d = *m_state;
    if (!d.buffers.get(buffer))
        return;
    for (auto& stage : d.bound.constants) {
        for (BufferId& id : stage) {
            if (id == buffer)
                id = {};
        }
    }
    if (d.bound.vertex_buffer == buffer)
        d.bound.vertex_buffer = {};
    d.draw_state_dirty = true;
    d.buffers.remove(buffer);
}

Result<void> Device::write_buffer(BufferId buffer, size_t offset, const void* data, size_t bytes)
{
    DeviceState& d = *m_state;
    BufferStore* store = d.buffers.get(buffer);
    if (!store)
        return Error("no such buffer");
    if (offset >= store->bytes.size() || data == nullptr)
        return {};
    std::memcpy(store->bytes.data() + offset, data, std::min(bytes, store->bytes.size() - offset));
    for (const BufferId& id : d.bound.constants[1]) {
        if (id == buffer)
            d.draw_state_dirty = true;
    }
    return {};
}

Result<void> Device::register_program(ProgramId id, const ProgramDesc& desc)
{
    DeviceState& d = *m_state;
    if (id.value < NATIVE_PROGRAM_BASE || id.value >= MAX_PROGRAMS)
        return Error("program id outside the native range");
    if (!desc.vertex || !desc.pixel || desc.varying_count > MAX_VARYINGS)
        return Error("incomplete program");
    if (d.programs[id.value].vertex)
        return Error("program id already registered");
    d.programs[id.value] = desc;
    return {};
}

bool Device::accepts_layout(ProgramId id, const InputLayout& layout) const
{
    if (id.value >= MAX_PROGRAMS || !m_state->programs[id.value].vertex)
        return false;
    uint8_t provided = 0;
    for (uint8_t i = 0; i < layout.count; ++i) {
        const InputElement& e = layout.elements[i];
        if (e.index != 0)
            continue;
        switch (e.semantic) {
        case Semantic::Position:
            provided |= INPUT_POSITION;
            break;
        case Semantic::Colour:
            provided |= INPUT_COLOUR;
            break;
        case Semantic::Normal:
            provided |= INPUT_NORMAL;
            break;
        case Semantic::TexCoord:
            provided |= INPUT_TEXCOORD0;
            break;
        }
    }
    const uint8_t needed = m_state->programs[id.value].inputs;
    return (provided & needed) == needed;
}

// [SECTION] Pipeline state

void Device::set_render_targets(std::span<const TextureId> colour, TextureId depth)
{
    DeviceState& d = *m_state;
    TextureId targets[MAX_COLOUR_TARGETS] {};
    for (size_t slot = 0; slot < colour.size() && slot < MAX_COLOUR_TARGETS; ++slot) {
        const TextureStore* store = d.textures.get(colour[slot]);
        if (store && (store->desc.bind & BIND_RENDER_TARGET))
            targets[slot] = colour[slot];
    }
    const TextureStore* depth_store = d.textures.get(depth);
    if (!depth_store || !(depth_store->desc.bind & BIND_DEPTH_STENCIL))
        depth = {};
    if (std::equal(targets, targets + MAX_COLOUR_TARGETS, d.bound.colour) && depth == d.bound.depth)
        return;
    d.run_pass();
    std::copy(targets, targets + MAX_COLOUR_TARGETS, d.bound.colour);
    d.bound.depth = depth;
    for (TextureId& stage : d.bound.textures) {
        if (stage.is_valid() && std::find(targets, targets + MAX_COLOUR_TARGETS, stage) != targets + MAX_COLOUR_TARGETS)
            stage = {};
    }
    d.draw_state_dirty = true;
}

void Device::set_viewport(const Viewport& viewport)
{
    // Held to the range a 16-bit screen can use, which keeps snapped
    // positions and edge products far inside 64 bits.
    constexpr float LIMIT = 32767.0f;
    const auto hold = [](float value, float lo, float hi) { return value >= lo ? std::min(value, hi) : lo; };
    Viewport v = viewport;
    v.x = hold(v.x, -LIMIT - 1.0f, LIMIT);
    v.y = hold(v.y, -LIMIT - 1.0f, LIMIT);
    v.width = hold(v.width, 0.0f, LIMIT);
    v.height = hold(v.height, 0.0f, LIMIT);
    v.min_depth = hold(v.min_depth, 0.0f, 1.0f);
    v.max_depth = hold(v.max_depth, 0.0f, 1.0f);
    m_state->bound.viewport = v;
    m_state->draw_state_dirty = true;
}

void Device::set_scissor(const Rect& rect)
{
    m_state->bound.scissor = rect;
    m_state->draw_state_dirty = true;
}

void Device::set_blend_state(const BlendState& state)
{
    m_state->bound.blend = state;
    m_state->draw_state_dirty = true;
}

void Device::set_depth_stencil_state(const DepthStencilState& state, uint8_t stencil_ref)
{
    m_state->bound.depth_stencil = state;
    m_state->bound.stencil_ref = stencil_ref;
    m_state->draw_state_dirty = true;
}

void Device::set_rasterizer_state(const RasterizerState& state)
{
    m_state->bound.raster = state;
    m_state->draw_state_dirty = true;
}

void Device::set_sampler(int32_t stage, const SamplerState& state)
{
    if (stage < 0 || stage >= MAX_TEXTURE_STAGES)
        return;
    m_state->bound.samplers[stage] = state;
    m_state->draw_state_dirty = true;
}

void Device::set_texture(int32_t stage, TextureId texture)
{
    DeviceState& d = *m_state;
    if (stage < 0 || stage >= MAX_TEXTURE_STAGES)
        return;
    const TextureStore* store = d.textures.get(texture);
    const bool is_target = std::find(std::begin(d.bound.colour), std::end(d.bound.colour), texture)
        != std::end(d.bound.colour);
    if (!store || !(store->desc.bind & BIND_SAMPLED) || is_target)
        texture = {};
    if (d.bound.textures[stage] == texture)
        return;
    d.bound.textures[stage] = texture;
    d.draw_state_dirty = true;
}

void Device::set_constant_buffer(ShaderStage stage, int32_t slot, BufferId buffer)
{
    if (slot < 0 || slot >= MAX_CONSTANT_SLOTS)
        return;
    m_state->bound.constants[stage == ShaderStage::Pixel][slot] = buffer;
    if (stage == ShaderStage::Pixel)
        m_state->draw_state_dirty = true;
}

void Device::set_program(ProgramId id)
{
    if (m_state->bound.program == id)
        return;
    m_state->bound.program = id;
    m_state->draw_state_dirty = true;
}

void Device::set_input_layout(const InputLayout& layout) { m_state->bound.layout = layout; }

void Device::set_vertex_buffer(BufferId buffer, uint32_t stride, uint32_t byte_offset)
{
    m_state->bound.vertex_buffer = buffer;
    m_state->bound.vertex_stride = stride;
    m_state->bound.vertex_offset = byte_offset;
}

// [SECTION] Draw

bool Device::draw(Topology topology, uint32_t vertex_count, uint32_t start_vertex)
{
    DeviceState& d = *m_state;
    if (d.status != DeviceStatus::Ready)
        return false;
    const BoundState& b = d.bound;
    if (b.program.value >= MAX_PROGRAMS || !d.programs[b.program.value].vertex || !accepts_layout(b.program, b.layout)
        || !d.buffers.get(b.vertex_buffer))
        return false;
    ++d.stats.draw_calls;
    if (d.pass.vertices.size() > PASS_VERTEX_LIMIT)
        d.run_pass();
    d.open_pass_if_needed();
    if (d.pass.width == 0 || d.pass.height == 0 || vertex_count == 0)
        return true;
    for (TextureStore* target : d.pass.colour) {
        if (target)
            mark_written(*target);
    }
    if (d.pass.depth)
        mark_written(*d.pass.depth);
    record_draw(d, topology, vertex_count, start_vertex);
    return true;
}

}
