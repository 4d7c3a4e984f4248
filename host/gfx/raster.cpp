// Running recorded primitives on one tile: coverage of triangles, lines and
// points, clears, and the span pipeline (pixel program, depth-stencil,
// blend). Every value a pixel gets depends on its position and the
// primitive alone, never on where a span starts, so tiles and threads cannot
// change the picture.

// [SECTION] Span setup and PixelSpan
// [SECTION] Span pipeline
// [SECTION] Triangles
// [SECTION] Lines and points
// [SECTION] Clears
// [SECTION] Tile

#include "host/gfx/device_state.h"

#include <algorithm>
#include <cstring>

namespace host::gfx {

// [SECTION] Span setup and PixelSpan

struct SpanSetup {
    const DrawState* draw = nullptr;
    const Prim* prim = nullptr;
    const float* z_plane = nullptr;
    const float* q_plane = nullptr; // null for affine primitives
    const float* varying_planes = nullptr;
};

namespace {

constexpr int32_t RECIPROCAL_Q = MAX_VARYINGS; // scratch row of 1 / q
constexpr uint32_t RECIPROCAL_Q_READY = 1u << 31;

// The plane's value along a span: the row part first, then x, as every span
// on that row computes it.
void plane_values(const float* plane, const Prim& prim, int32_t x, int32_t y, int32_t count, float* out)
{
    const float row = plane[2] + plane[1] * static_cast<float>(y - prim.y0);
    const float a = plane[0];
    const float dx = static_cast<float>(x - prim.x0);
    for (int32_t i = 0; i < count; ++i)
        out[i] = row + a * (dx + static_cast<float>(i));
}

}

struct SpanRunner {
    static void start(PixelSpan& span, const SpanSetup& setup, float (*values)[TILE_SIZE], uint32_t* colour,
        uint8_t* keep)
    {
        span.m_setup = &setup;
        span.m_flat_mask = setup.prim->flat_mask;
        span.m_planes = setup.varying_planes;
        span.m_values = values;
        span.colour = colour;
        span.keep = keep;
    }
    static void move(PixelSpan& span, int32_t x, int32_t y, int32_t count)
    {
        span.m_x = x;
        span.m_y = y;
        span.m_count = count;
        span.m_ready = 0;
        std::memset(span.keep, 1, static_cast<size_t>(count));
    }
    static const float* reciprocal_q(PixelSpan& span)
    {
        float* out = span.m_values[RECIPROCAL_Q];
        if (!(span.m_ready & RECIPROCAL_Q_READY)) {
            span.m_ready |= RECIPROCAL_Q_READY;
            plane_values(span.m_setup->q_plane, *span.m_setup->prim, span.m_x, span.m_y, span.m_count, out);
            for (int32_t i = 0; i < span.m_count; ++i)
                out[i] = 1.0f / out[i];
        }
        return out;
    }
};

const float* PixelSpan::varying(int32_t index)
{
    float* out = m_values[index];
    const uint32_t bit = 1u << index;
    if (m_ready & bit)
        return out;
    m_ready |= bit;
    const SpanSetup& setup = *m_setup;
    const float* plane = setup.varying_planes + index * PLANE_FLOATS;
    if (setup.prim->flat_mask & bit) {
        std::fill(out, out + m_count, plane[2]);
    } else if (setup.q_plane == nullptr) {
        plane_values(plane, *setup.prim, m_x, m_y, m_count, out);
    } else {
        const float* rq = SpanRunner::reciprocal_q(*this);
        plane_values(plane, *setup.prim, m_x, m_y, m_count, out);
        for (int32_t i = 0; i < m_count; ++i)
            out[i] *= rq[i];
    }
    return out;
}

const ConstantView& PixelSpan::constants() const { return m_setup->draw->pixel_constants; }

void PixelSpan::sample(int32_t stage, int32_t u_varying, int32_t v_varying, uint32_t* out)
{
    const SamplerBinding& binding = m_setup->draw->samplers[stage];
    const float* pu = m_setup->varying_planes + u_varying * PLANE_FLOATS;
    const float* pv = m_setup->varying_planes + v_varying * PLANE_FLOATS;
    const SamplerState& s = binding.state;
    const bool needs_lod = binding.levels != nullptr
        && (binding.level_count > 1 || s.mag != s.min || s.anisotropic);
    if (m_setup->q_plane == nullptr) {
        // Flat varyings have planes with zero gradients.
        const float lod = needs_lod ? lod_from_gradients(binding, pu[0], pv[0], pu[1], pv[1]) : 0.0f;
        const Prim& prim = *m_setup->prim;
        sample_span_planes(binding, { pu, pv, m_x - prim.x0, m_y - prim.y0 }, lod, m_count, out);
        return;
    }
    const float* u = varying(u_varying);
    const float* v = varying(v_varying);
    if (!needs_lod) {
        sample_span(binding, u, v, 0.0f, m_count, out);
        return;
    }
    // Perspective: d(U/q) = (dU - u dq) / q per pixel.
    const uint32_t flat = m_setup->prim->flat_mask;
    const bool u_flat = (flat >> u_varying) & 1u;
    const bool v_flat = (flat >> v_varying) & 1u;
    const float* rq = SpanRunner::reciprocal_q(*this);
    const float* pq = m_setup->q_plane;
    float lod[TILE_SIZE];
    for (int32_t i = 0; i < m_count; ++i) {
        const float du_dx = u_flat ? 0.0f : (pu[0] - u[i] * pq[0]) * rq[i];
        const float du_dy = u_flat ? 0.0f : (pu[1] - u[i] * pq[1]) * rq[i];
        const float dv_dx = v_flat ? 0.0f : (pv[0] - v[i] * pq[0]) * rq[i];
        const float dv_dy = v_flat ? 0.0f : (pv[1] - v[i] * pq[1]) * rq[i];
        lod[i] = lod_from_gradients(binding, du_dx, dv_dx, du_dy, dv_dy);
    }
    sample_span_per_pixel(binding, u, v, lod, m_count, out);
}

void PixelSpan::sample_level(int32_t stage, const float* u, const float* v, float lod, uint32_t* out)
{
    sample_span(m_setup->draw->samplers[stage], u, v, lod, m_count, out);
}

namespace {

// [SECTION] Span pipeline

struct TileRun {
    TileRun(const Pass& p, int32_t left, int32_t top, int32_t right, int32_t bottom)
        : pass(p), x0(left), y0(top), x1(right), y1(bottom)
    {
    }

    const Pass& pass;
    int32_t x0, y0, x1, y1; // the tile's pixels
    // Scratch, left uninitialised: every span writes before it reads.
    float values[MAX_VARYINGS + 1][TILE_SIZE];
    uint32_t colour[TILE_SIZE];
    uint8_t keep[TILE_SIZE];
    uint32_t z24[TILE_SIZE];
    float z[TILE_SIZE];
};

struct PrimRun {
    SpanSetup setup;
    PixelSpan span;
    uint32_t* colour_base = nullptr; // target 0, level 0
    uint32_t* depth_base = nullptr;
    size_t colour_pitch = 0;
    size_t depth_pitch = 0;
};

void begin_prim(TileRun& run, const Prim& prim, PrimRun& out)
{
    const Pass& pass = run.pass;
    const DrawState& draw = pass.draws[prim.draw];
    const float* planes = prim.planes;
    out.setup.draw = &draw;
    out.setup.prim = &prim;
    out.setup.z_plane = planes;
    out.setup.q_plane = prim.perspective ? planes + PLANE_FLOATS : nullptr;
    out.setup.varying_planes = planes + (prim.perspective ? 2 : 1) * PLANE_FLOATS;
    SpanRunner::start(out.span, out.setup, run.values, run.colour, run.keep);
    if (pass.colour[0]) {
        out.colour_base = pass.colour[0]->texels[0].data();
        out.colour_pitch = static_cast<size_t>(pass.colour[0]->desc.width);
    }
    if (pass.depth && draw.has_depth_stage) {
        out.depth_base = pass.depth->texels[0].data();
        out.depth_pitch = static_cast<size_t>(pass.depth->desc.width);
    }
}

void shade_span(TileRun& run, PrimRun& prim_run, int32_t y, int32_t x, int32_t count)
{
    PixelSpan& span = prim_run.span;
    const DrawState& draw = *prim_run.setup.draw;
    SpanRunner::move(span, x, y, count);
    draw.program->pixel(span);
    const size_t column = static_cast<size_t>(x);
    if (prim_run.depth_base) {
        const Viewport& vp = draw.viewport;
        const float lo = std::min(vp.min_depth, vp.max_depth);
        const float hi = std::max(vp.min_depth, vp.max_depth);
        plane_values(prim_run.setup.z_plane, *prim_run.setup.prim, x, y, count, run.z);
        for (int32_t i = 0; i < count; ++i)
            run.z24[i] = depth_to_unorm24(std::clamp(run.z[i], lo, hi));
        uint32_t* depth_row = prim_run.depth_base + static_cast<size_t>(y) * prim_run.depth_pitch + column;
        depth_stencil_span(draw.depth_stencil, draw.stencil_ref, run.z24, count, run.keep, depth_row);
    }
    if (prim_run.colour_base)
        draw.blend.run(draw.blend, run.colour, run.keep, count,
            prim_run.colour_base + static_cast<size_t>(y) * prim_run.colour_pitch + column);
}

// [SECTION] Triangles

void run_triangle(TileRun& run, const Prim& prim)
{
    PrimRun prim_run;
    begin_prim(run, prim, prim_run);
    const TriangleEdges& e = prim.tri;
    const int32_t top = std::max(prim.y0, run.y0);
    const int32_t bottom = std::min(prim.y1, run.y1);
    const int64_t left = std::max(prim.x0, run.x0);
    const int64_t right = std::min(prim.x1, run.x1);
    for (int32_t y = top; y < bottom; ++y) {
        int64_t lo = left;
        int64_t hi = right;
        for (int32_t i = 0; i < 3; ++i) {
            const int64_t k = e.b[i] * y + e.c[i];
            if (e.a[i] > 0)
                lo = std::max(lo, ceil_div(-k, e.a[i]));
            else if (e.a[i] < 0)
                hi = std::min(hi, floor_div(k, -e.a[i]) + 1);
            else if (k < 0)
                hi = lo;
        }
        if (lo < hi)
            shade_span(run, prim_run, y, static_cast<int32_t>(lo), static_cast<int32_t>(hi - lo));
    }
}

// [SECTION] Lines and points

void run_line(TileRun& run, const Prim& prim)
{
    PrimRun prim_run;
    begin_prim(run, prim, prim_run);
    const LineEnds& line = prim.line;
    const int32_t left = std::max(prim.x0, run.x0);
    const int32_t right = std::min(prim.x1, run.x1);
    const int32_t top = std::max(prim.y0, run.y0);
    const int32_t bottom = std::min(prim.y1, run.y1);
    if (line.x_major) {
        // Neighbouring pixels on one row run as one span.
        int32_t start = 0;
        int32_t length = 0;
        int64_t row = 0;
        for (int32_t x = left; x < right; ++x) {
            const int64_t y = line_minor_at(line, x);
            const bool is_inside = y >= top && y < bottom;
            if (length > 0 && (!is_inside || y != row)) {
                shade_span(run, prim_run, static_cast<int32_t>(row), start, length);
                length = 0;
            }
            if (!is_inside)
                continue;
            if (length == 0) {
                start = x;
                row = y;
            }
            ++length;
        }
        if (length > 0)
            shade_span(run, prim_run, static_cast<int32_t>(row), start, length);
        return;
    }
    for (int32_t y = top; y < bottom; ++y) {
        const int64_t x = line_minor_at(line, y);
        if (x >= left && x < right)
            shade_span(run, prim_run, y, static_cast<int32_t>(x), 1);
    }
}

void run_point(TileRun& run, const Prim& prim)
{
    PrimRun prim_run;
    begin_prim(run, prim, prim_run);
    shade_span(run, prim_run, prim.y0, prim.x0, 1);
}

// [SECTION] Clears

void run_clear(TileRun& run, const Prim& prim)
{
    const Pass& pass = run.pass;
    const int32_t left = std::max(prim.x0, run.x0);
    const int32_t right = std::min(prim.x1, run.x1);
    const int32_t top = std::max(prim.y0, run.y0);
    const int32_t bottom = std::min(prim.y1, run.y1);
    const bool is_colour = prim.kind == PrimKind::ClearColour;
    TextureStore* target = is_colour ? pass.colour[prim.clear.slot] : pass.depth;
    const int32_t pitch = target->desc.width;
    uint32_t keep_bits = 0;
    if (!is_colour) {
        if (!(prim.clear.flags & CLEAR_DEPTH))
            keep_bits |= DEPTH_MASK;
        if (!(prim.clear.flags & CLEAR_STENCIL))
            keep_bits |= ~DEPTH_MASK;
    }
    const uint32_t value = prim.clear.value & ~keep_bits;
    for (int32_t y = top; y < bottom; ++y) {
        uint32_t* row = target->texels[0].data() + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        if (keep_bits == 0) {
            std::fill(row + left, row + right, value);
        } else {
            for (int32_t x = left; x < right; ++x)
                row[x] = (row[x] & keep_bits) | value;
        }
    }
}

}

// [SECTION] Tile

void run_tile(const Pass& pass, uint32_t tile)
{
    const int32_t tx = static_cast<int32_t>(tile % static_cast<uint32_t>(pass.tiles_x));
    const int32_t ty = static_cast<int32_t>(tile / static_cast<uint32_t>(pass.tiles_x));
    TileRun run(pass, tx * TILE_SIZE, ty * TILE_SIZE, std::min((tx + 1) * TILE_SIZE, pass.width),
        std::min((ty + 1) * TILE_SIZE, pass.height));
    for (const Prim* next : pass.tile_prims[tile]) {
        const Prim& prim = *next;
        switch (prim.kind) {
        case PrimKind::Triangle:
            run_triangle(run, prim);
            break;
        case PrimKind::Line:
            run_line(run, prim);
            break;
        case PrimKind::Point:
            run_point(run, prim);
            break;
        case PrimKind::ClearColour:
        case PrimKind::ClearDepthStencil:
            run_clear(run, prim);
            break;
        }
    }
}

}
