// From a draw call to primitives in tiles. At the draw: vertex fetch and the
// program's vertex function, into the pass. When the pass runs, in parallel:
// primitive assembly, clipping, projection with sub-pixel snapping, culling,
// edge and plane setup (by jobs), then binning (by rows of tiles).

// [SECTION] Vertex fetch
// [SECTION] Clipping
// [SECTION] Projection and planes
// [SECTION] Binning
// [SECTION] Lines and points
// [SECTION] Triangles
// [SECTION] Recording and setup jobs

#include "host/gfx/device_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host::gfx {

namespace {

// [SECTION] Vertex fetch

uint32_t element_bytes(ElementFormat format)
{
    switch (format) {
    case ElementFormat::Float1:
        return 4;
    case ElementFormat::Float2:
        return 8;
    case ElementFormat::Float3:
        return 12;
    case ElementFormat::Float4:
        return 16;
    case ElementFormat::UByte4Norm:
    case ElementFormat::UByte4:
        return 4;
    }
    return 16;
}

void read_element(const InputElement& element, const std::byte* src, float* out)
{
    switch (element.format) {
    case ElementFormat::Float1:
    case ElementFormat::Float2:
    case ElementFormat::Float3:
    case ElementFormat::Float4:
        std::memcpy(out, src, element_bytes(element.format));
        return;
    case ElementFormat::UByte4Norm:
        for (int32_t c = 0; c < 4; ++c)
            out[c] = static_cast<float>(std::to_integer<uint8_t>(src[c])) / 255.0f;
        return;
    case ElementFormat::UByte4:
        for (int32_t c = 0; c < 4; ++c)
            out[c] = static_cast<float>(std::to_integer<uint8_t>(src[c]));
        return;
    }
}

float* element_target(VertexInput& in, const InputElement& element)
{
    switch (element.semantic) {
    case Semantic::Position:
        return element.index == 0 ? in.position : nullptr;
    case Semantic::Colour:
        return element.index == 0 ? in.colour : nullptr;
    case Semantic::Normal:
        return element.index == 0 ? in.normal : nullptr;
    case Semantic::TexCoord:
        return element.index < MAX_TEXCOORDS ? in.texcoord[element.index] : nullptr;
    }
    return nullptr;
}

// How many whole vertices the bound buffer holds from `first` on.
uint32_t available_vertices(const DeviceState& device, const BufferStore& buffer, uint32_t first)
{
    const BoundState& b = device.bound;
    uint32_t extent = 0;
    for (uint8_t i = 0; i < b.layout.count; ++i) {
        const InputElement& e = b.layout.elements[i];
        extent = std::max(extent, e.offset + element_bytes(e.format));
    }
    const uint64_t start = b.vertex_offset + static_cast<uint64_t>(first) * b.vertex_stride;
    const uint64_t size = buffer.bytes.size();
    if (start + extent > size)
        return 0;
    if (b.vertex_stride == 0)
        return UINT32_MAX;
    return static_cast<uint32_t>(std::min<uint64_t>((size - start - extent) / b.vertex_stride + 1, UINT32_MAX));
}

void fetch_vertices(DeviceState& device, const BufferStore& buffer, uint32_t first, uint32_t count)
{
    const BoundState& b = device.bound;
    device.vertex_in.resize(count);
    const std::byte* base = buffer.bytes.data() + b.vertex_offset + static_cast<size_t>(first) * b.vertex_stride;
    for (uint32_t i = 0; i < count; ++i) {
        VertexInput& in = device.vertex_in[i];
        std::memset(&in, 0, sizeof in);
        in.position[3] = 1.0f;
        const std::byte* vertex = base + static_cast<size_t>(i) * b.vertex_stride;
        for (uint8_t k = 0; k < b.layout.count; ++k) {
            const InputElement& element = b.layout.elements[k];
            if (float* target = element_target(in, element))
                read_element(element, vertex + element.offset, target);
        }
    }
}

// [SECTION] Clipping
// Against 0 <= z <= w and a guard band of |x|, |y| <= GUARD_BAND * w, which
// keeps snapped positions (and edge products) well inside 64 bits.

constexpr float GUARD_BAND = 64.0f;
constexpr int32_t CLIP_PLANES = 6;
constexpr int32_t MAX_CLIPPED = 3 + CLIP_PLANES;

float plane_distance(int32_t plane, const VertexOutput& v)
{
    const float* p = v.position;
    switch (plane) {
    case 0:
        return p[2];
    case 1:
        return p[3] - p[2];
    case 2:
        return p[0] + GUARD_BAND * p[3];
    case 3:
        return GUARD_BAND * p[3] - p[0];
    case 4:
        return p[1] + GUARD_BAND * p[3];
    default:
        return GUARD_BAND * p[3] - p[1];
    }
}

bool is_finite_position(const VertexOutput& v)
{
    return std::isfinite(v.position[0]) && std::isfinite(v.position[1]) && std::isfinite(v.position[2])
        && std::isfinite(v.position[3]);
}

// Bit i set when the vertex is outside plane i (the order of plane_distance).
uint32_t outcode(const VertexOutput& v)
{
    const float* p = v.position;
    const float band = GUARD_BAND * p[3];
    return static_cast<uint32_t>(p[2] < 0.0f) | (static_cast<uint32_t>(p[3] - p[2] < 0.0f) << 1)
        | (static_cast<uint32_t>(p[0] + band < 0.0f) << 2) | (static_cast<uint32_t>(band - p[0] < 0.0f) << 3)
        | (static_cast<uint32_t>(p[1] + band < 0.0f) << 4) | (static_cast<uint32_t>(band - p[1] < 0.0f) << 5);
}

void lerp_vertex(const VertexOutput& a, const VertexOutput& b, float t, int32_t varyings, VertexOutput& out)
{
    for (int32_t c = 0; c < 4; ++c)
        out.position[c] = a.position[c] + (b.position[c] - a.position[c]) * t;
    for (int32_t i = 0; i < varyings; ++i)
        out.varyings[i] = a.varyings[i] + (b.varyings[i] - a.varyings[i]) * t;
}

// Sutherland-Hodgman over the planes in `code`; returns the vertex count.
int32_t clip_polygon(VertexOutput (&poly)[MAX_CLIPPED], int32_t count, uint32_t code, int32_t varyings)
{
    VertexOutput scratch[MAX_CLIPPED];
    for (int32_t plane = 0; plane < CLIP_PLANES && count > 0; ++plane) {
        if (!(code & (1u << plane)))
            continue;
        int32_t out = 0;
        for (int32_t i = 0; i < count; ++i) {
            const VertexOutput& a = poly[i];
            const VertexOutput& b = poly[(i + 1) % count];
            const float da = plane_distance(plane, a);
            const float db = plane_distance(plane, b);
            if (da >= 0.0f)
                scratch[out++] = a;
            if ((da >= 0.0f) != (db >= 0.0f) && out < MAX_CLIPPED)
                lerp_vertex(a, b, da / (da - db), varyings, scratch[out++]);
        }
        count = out;
        std::copy(scratch, scratch + count, poly);
    }
    return count;
}

// [SECTION] Projection and planes

struct ScreenVertex {
    const VertexOutput* v;
    double x, y;    // snapped, in pixels
    float z;        // viewport depth
    float q;        // 1 / w
    int64_t sx, sy; // snapped, in 1/256 pixel
};

bool project(const VertexOutput& v, const Viewport& vp, ScreenVertex& out)
{
    const float q = 1.0f / v.position[3];
    const float x = (v.position[0] * q + 1.0f) * 0.5f * vp.width + vp.x;
    const float y = (1.0f - v.position[1] * q) * 0.5f * vp.height + vp.y;
    const float z = vp.min_depth + v.position[2] * q * (vp.max_depth - vp.min_depth);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(q))
        return false;
    out.v = &v;
    out.sx = static_cast<int64_t>(std::floor(static_cast<double>(x) * SUBPIXEL + 0.5));
    out.sy = static_cast<int64_t>(std::floor(static_cast<double>(y) * SUBPIXEL + 0.5));
    out.x = static_cast<double>(out.sx) / SUBPIXEL;
    out.y = static_cast<double>(out.sy) / SUBPIXEL;
    out.z = z;
    out.q = q;
    return true;
}

// Where one setup job writes: its own primitives and planes.
struct Recorder {
    SetupJob& job;
    const DrawState& draw;
    uint32_t draw_index;
    int32_t varyings;
};

// Stores planes for a primitive whose value at pixel centre (x, y) is
// v0 + gx * (x - px) + gy * (y - py), with (px, py) the first vertex.
struct PlaneBuilder {
    double px, py;       // first vertex, pixels
    double ox, oy;       // the primitive's first pixel centre
    double gx[3], gy[3]; // weights of v1 - v0 and v2 - v0 in the gradients
    int32_t points;      // 1, 2 or 3 vertices

    void store(const float* values, float* out) const
    {
        const double v0 = values[0];
        double a = 0.0;
        double b = 0.0;
        for (int32_t k = 1; k < points; ++k) {
            const double d = static_cast<double>(values[k]) - v0;
            a += d * gx[k];
            b += d * gy[k];
        }
        out[0] = static_cast<float>(a);
        out[1] = static_cast<float>(b);
        out[2] = static_cast<float>(v0 + a * (ox - px) + b * (oy - py));
    }
};

void store_planes(Recorder& r, Prim& prim, const PlaneBuilder& builder, const ScreenVertex* vertices)
{
    const int32_t count = builder.points;
    bool is_affine = true;
    for (int32_t k = 1; k < count; ++k)
        is_affine = is_affine && vertices[k].q == vertices[0].q;
    prim.perspective = !is_affine;
    prim.varying_count = static_cast<uint8_t>(r.varyings);
    std::vector<float>& planes = r.job.planes;
    prim.plane_offset = static_cast<uint32_t>(planes.size());
    const int32_t plane_count = 1 + (is_affine ? 0 : 1) + r.varyings;
    planes.resize(planes.size() + static_cast<size_t>(plane_count) * PLANE_FLOATS);
    float* out = planes.data() + prim.plane_offset;
    float values[3];
    for (int32_t k = 0; k < count; ++k)
        values[k] = vertices[k].z;
    builder.store(values, out);
    out += PLANE_FLOATS;
    if (!is_affine) {
        for (int32_t k = 0; k < count; ++k)
            values[k] = vertices[k].q;
        builder.store(values, out);
        out += PLANE_FLOATS;
    }
    prim.flat_mask = 0;
    for (int32_t i = 0; i < r.varyings; ++i, out += PLANE_FLOATS) {
        bool is_flat = true;
        for (int32_t k = 0; k < count; ++k) {
            values[k] = vertices[k].v->varyings[i];
            is_flat = is_flat && values[k] == values[0];
        }
        if (is_flat) {
            prim.flat_mask |= 1u << i;
            out[0] = 0.0f;
            out[1] = 0.0f;
            out[2] = values[0];
            continue;
        }
        if (!is_affine) {
            for (int32_t k = 0; k < count; ++k)
                values[k] *= vertices[k].q;
        }
        builder.store(values, out);
    }
}

bool intersect(Prim& prim, const Rect& clip)
{
    prim.x0 = std::max(prim.x0, clip.left);
    prim.y0 = std::max(prim.y0, clip.top);
    prim.x1 = std::min(prim.x1, clip.right);
    prim.y1 = std::min(prim.y1, clip.bottom);
    return prim.x0 < prim.x1 && prim.y0 < prim.y1;
}

// Pixel range [first, last + 1) from sub-pixel bounds of covered centres.
int32_t first_centre_at_or_after(int64_t s) { return static_cast<int32_t>(ceil_div(s - HALF_PIXEL, SUBPIXEL)); }
int32_t last_centre_at_or_before(int64_t s) { return static_cast<int32_t>(floor_div(s - HALF_PIXEL, SUBPIXEL)); }

// [SECTION] Binning

// False when the triangle misses every pixel of the rectangle.
bool triangle_touches(const TriangleEdges& e, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    for (int32_t i = 0; i < 3; ++i) {
        const int64_t x = e.a[i] > 0 ? x1 - 1 : x0;
        const int64_t y = e.b[i] > 0 ? y1 - 1 : y0;
        if (e.a[i] * x + e.b[i] * y + e.c[i] < 0)
            return false;
    }
    return true;
}

void emit(Recorder& r, const Prim& prim) { r.job.prims.push_back(prim); }

// [SECTION] Lines and points

void record_screen_line(Recorder& r, const ScreenVertex& a, const ScreenVertex& b)
{
    const int64_t dx = b.sx - a.sx;
    const int64_t dy = b.sy - a.sy;
    if (dx == 0 && dy == 0)
        return;
    Prim prim;
    prim.kind = PrimKind::Line;
    prim.draw = r.draw_index;
    prim.line = LineEnds { a.sx, a.sy, b.sx, b.sy, std::abs(dx) >= std::abs(dy) };
    const bool x_major = prim.line.x_major;
    const int64_t m0 = x_major ? a.sx : a.sy;
    const int64_t m1 = x_major ? b.sx : b.sy;
    // Centres from the start (included) to the end (excluded).
    int32_t first;
    int32_t last;
    if (m1 > m0) {
        first = first_centre_at_or_after(m0);
        last = first_centre_at_or_after(m1) - 1;
    } else {
        first = last_centre_at_or_before(m1) + 1;
        last = last_centre_at_or_before(m0);
    }
    if (first > last)
        return;
    const int64_t n0 = line_minor_at(prim.line, first);
    const int64_t n1 = line_minor_at(prim.line, last);
    const int32_t minor_lo = static_cast<int32_t>(std::min(n0, n1));
    const int32_t minor_hi = static_cast<int32_t>(std::max(n0, n1)) + 1;
    if (x_major) {
        prim.x0 = first;
        prim.x1 = last + 1;
        prim.y0 = minor_lo;
        prim.y1 = minor_hi;
    } else {
        prim.y0 = first;
        prim.y1 = last + 1;
        prim.x0 = minor_lo;
        prim.x1 = minor_hi;
    }
    if (!intersect(prim, r.draw.clip))
        return;
    // Values follow the projection of the pixel centre onto the line.
    const double ddx = b.x - a.x;
    const double ddy = b.y - a.y;
    const double length2 = ddx * ddx + ddy * ddy;
    PlaneBuilder builder { a.x, a.y, prim.x0 + 0.5, prim.y0 + 0.5, { 0.0, ddx / length2, 0.0 },
        { 0.0, ddy / length2, 0.0 }, 2 };
    const ScreenVertex ends[2] = { a, b };
    store_planes(r, prim, builder, ends);
    emit(r, prim);
}

void record_point(Recorder& r, const VertexOutput& v)
{
    if (!is_finite_position(v) || outcode(v) != 0)
        return;
    ScreenVertex p;
    if (!project(v, r.draw.viewport, p))
        return;
    Prim prim;
    prim.kind = PrimKind::Point;
    prim.draw = r.draw_index;
    // The pixel the point lies in, by the floor rule lines use across their
    // minor axis: a point on a line's vertex lands on that line's pixel.
    prim.x0 = static_cast<int32_t>(floor_div(p.sx, SUBPIXEL));
    prim.y0 = static_cast<int32_t>(floor_div(p.sy, SUBPIXEL));
    prim.x1 = prim.x0 + 1;
    prim.y1 = prim.y0 + 1;
    if (!intersect(prim, r.draw.clip))
        return;
    PlaneBuilder builder { p.x, p.y, prim.x0 + 0.5, prim.y0 + 0.5, {}, {}, 1 };
    store_planes(r, prim, builder, &p);
    emit(r, prim);
}

void record_line(Recorder& r, const VertexOutput& a, const VertexOutput& b)
{
    if (!is_finite_position(a) || !is_finite_position(b))
        return;
    const uint32_t ca = outcode(a);
    const uint32_t cb = outcode(b);
    if (ca & cb)
        return;
    VertexOutput ends[2] = { a, b };
    if (ca | cb) {
        float t0 = 0.0f;
        float t1 = 1.0f;
        for (int32_t plane = 0; plane < CLIP_PLANES; ++plane) {
            const float da = plane_distance(plane, a);
            const float db = plane_distance(plane, b);
            if (da < 0.0f && db < 0.0f)
                return;
            if (da < 0.0f)
                t0 = std::max(t0, da / (da - db));
            else if (db < 0.0f)
                t1 = std::min(t1, da / (da - db));
        }
        if (t0 >= t1)
            return;
        lerp_vertex(a, b, t0, r.varyings, ends[0]);
        lerp_vertex(a, b, t1, r.varyings, ends[1]);
    }
    ScreenVertex pa;
    ScreenVertex pb;
    if (project(ends[0], r.draw.viewport, pa) && project(ends[1], r.draw.viewport, pb))
        record_screen_line(r, pa, pb);
}

// [SECTION] Triangles

void record_screen_triangle(Recorder& r, ScreenVertex p[3])
{
    const int64_t area = (p[1].sx - p[0].sx) * (p[2].sy - p[0].sy) - (p[2].sx - p[0].sx) * (p[1].sy - p[0].sy);
    if (area == 0)
        return;
    const bool is_front = area > 0; // clockwise on screen
    const CullMode cull = r.draw.raster.cull;
    if ((cull == CullMode::Front && is_front) || (cull == CullMode::Back && !is_front))
        return;
    if (r.draw.raster.fill == FillMode::Wireframe) {
        for (int32_t i = 0; i < 3; ++i)
            record_screen_line(r, p[i], p[(i + 1) % 3]);
        return;
    }
    if (!is_front)
        std::swap(p[1], p[2]);
    Prim prim;
    prim.kind = PrimKind::Triangle;
    prim.draw = r.draw_index;
    const int64_t min_x = std::min({ p[0].sx, p[1].sx, p[2].sx });
    const int64_t max_x = std::max({ p[0].sx, p[1].sx, p[2].sx });
    const int64_t min_y = std::min({ p[0].sy, p[1].sy, p[2].sy });
    const int64_t max_y = std::max({ p[0].sy, p[1].sy, p[2].sy });
    prim.x0 = first_centre_at_or_after(min_x);
    prim.x1 = last_centre_at_or_before(max_x) + 1;
    prim.y0 = first_centre_at_or_after(min_y);
    prim.y1 = last_centre_at_or_before(max_y) + 1;
    if (!intersect(prim, r.draw.clip))
        return;
    for (int32_t i = 0; i < 3; ++i) {
        const ScreenVertex& a = p[i];
        const ScreenVertex& b = p[(i + 1) % 3];
        const int64_t dx = b.sx - a.sx;
        const int64_t dy = b.sy - a.sy;
        // Inside is on the right of a -> b (y down); top edges run right, left edges run up.
        const bool is_top_left = (dy == 0 && dx > 0) || dy < 0;
        prim.tri.a[i] = -dy * SUBPIXEL;
        prim.tri.b[i] = dx * SUBPIXEL;
        prim.tri.c[i] = dx * (HALF_PIXEL - a.sy) - dy * (HALF_PIXEL - a.sx) - (is_top_left ? 0 : 1);
    }
    const double e1x = p[1].x - p[0].x;
    const double e1y = p[1].y - p[0].y;
    const double e2x = p[2].x - p[0].x;
    const double e2y = p[2].y - p[0].y;
    const double inv_det = 1.0 / (e1x * e2y - e2x * e1y);
    PlaneBuilder builder { p[0].x, p[0].y, prim.x0 + 0.5, prim.y0 + 0.5,
        { 0.0, e2y * inv_det, -e1y * inv_det }, { 0.0, -e2x * inv_det, e1x * inv_det }, 3 };
    store_planes(r, prim, builder, p);
    emit(r, prim);
}

void record_projected(Recorder& r, const VertexOutput& a, const VertexOutput& b, const VertexOutput& c)
{
    ScreenVertex p[3];
    if (project(a, r.draw.viewport, p[0]) && project(b, r.draw.viewport, p[1]) && project(c, r.draw.viewport, p[2]))
        record_screen_triangle(r, p);
}

void record_triangle(Recorder& r, const VertexOutput& a, const VertexOutput& b, const VertexOutput& c)
{
    if (!is_finite_position(a) || !is_finite_position(b) || !is_finite_position(c))
        return;
    const uint32_t ca = outcode(a);
    const uint32_t cb = outcode(b);
    const uint32_t cc = outcode(c);
    if (ca & cb & cc)
        return;
    if ((ca | cb | cc) == 0) {
        record_projected(r, a, b, c);
        return;
    }
    VertexOutput poly[MAX_CLIPPED] = { a, b, c };
    const int32_t count = clip_polygon(poly, 3, ca | cb | cc, r.varyings);
    for (int32_t i = 1; i + 1 < count; ++i)
        record_projected(r, poly[0], poly[i], poly[i + 1]);
}

// [SECTION] Recording and setup jobs

// Vertices shaded at a time, through one reused input block.
constexpr uint32_t CHUNK_VERTICES = 16384;
// Primitives one setup job takes at most.
constexpr uint32_t JOB_PRIMITIVES = 256;

uint32_t primitive_count(Topology topology, uint32_t vertices)
{
    switch (topology) {
    case Topology::PointList:
        return vertices;
    case Topology::LineList:
        return vertices / 2;
    case Topology::LineStrip:
        return vertices > 1 ? vertices - 1 : 0;
    case Topology::TriangleList:
        return vertices / 3;
    case Topology::TriangleStrip:
        return vertices > 2 ? vertices - 2 : 0;
    }
    return 0;
}

// Primitive i of a command.
void assemble(Recorder& r, Topology topology, const VertexOutput* v, uint32_t i)
{
    switch (topology) {
    case Topology::PointList:
        record_point(r, v[i]);
        break;
    case Topology::LineList:
        record_line(r, v[2 * i], v[2 * i + 1]);
        break;
    case Topology::LineStrip:
        record_line(r, v[i], v[i + 1]);
        break;
    case Topology::TriangleList:
        record_triangle(r, v[3 * i], v[3 * i + 1], v[3 * i + 2]);
        break;
    case Topology::TriangleStrip:
        // Odd triangles swap their first two vertices to keep the strip's winding.
        if (i % 2 == 0)
            record_triangle(r, v[i], v[i + 1], v[i + 2]);
        else
            record_triangle(r, v[i + 1], v[i], v[i + 2]);
        break;
    }
}

SetupJob& next_job(Pass& pass)
{
    if (pass.job_count == pass.jobs.size())
        pass.jobs.emplace_back();
    SetupJob& job = pass.jobs[pass.job_count++];
    job.prims.clear();
    job.planes.clear();
    return job;
}

}

int64_t line_minor_at(const LineEnds& line, int64_t i)
{
    const int64_t centre = i * SUBPIXEL + HALF_PIXEL;
    const int64_t major0 = line.x_major ? line.x0 : line.y0;
    const int64_t minor0 = line.x_major ? line.y0 : line.x0;
    const int64_t d_major = line.x_major ? line.x1 - line.x0 : line.y1 - line.y0;
    const int64_t d_minor = line.x_major ? line.y1 - line.y0 : line.x1 - line.x0;
    int64_t numerator = minor0 * d_major + (centre - major0) * d_minor;
    int64_t denominator = SUBPIXEL * d_major;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return floor_div(numerator, denominator);
}

void record_draw(DeviceState& device, Topology topology, uint32_t vertex_count, uint32_t start_vertex)
{
    const BoundState& b = device.bound;
    const BufferStore* buffer = device.buffers.get(b.vertex_buffer);
    const ProgramDesc* program = &device.programs[b.program.value];
    const uint32_t count = std::min(vertex_count, available_vertices(device, *buffer, start_vertex));
    if (primitive_count(topology, count) == 0)
        return;
    Pass& pass = device.pass;
    const uint32_t draw_index = device.current_draw_state();
    const Rect& clip = pass.draws[draw_index].clip;
    if (clip.left >= clip.right || clip.top >= clip.bottom)
        return;
    ConstantView vertex_constants;
    for (int32_t slot = 0; slot < MAX_CONSTANT_SLOTS; ++slot) {
        if (const BufferStore* constants = device.buffers.get(b.constants[0][slot]))
            vertex_constants.set(slot, constants->bytes.data(), constants->bytes.size());
    }
    const size_t first = pass.vertices.size();
    pass.vertices.resize(first + count);
    for (uint32_t done = 0; done < count;) {
        const uint32_t chunk = std::min(count - done, CHUNK_VERTICES);
        fetch_vertices(device, *buffer, start_vertex + done, chunk);
        program->vertex(vertex_constants, device.vertex_in, { pass.vertices.data() + first + done, chunk });
        done += chunk;
    }
    pass.commands.push_back({ draw_index, topology, static_cast<uint32_t>(first), count, UINT32_MAX });
}

void record_clear(Pass& pass, const Prim& clear)
{
    pass.commands.push_back({ 0, Topology::PointList, 0, 0, static_cast<uint32_t>(pass.clears.size()) });
    pass.clears.push_back(clear);
}

void plan_setup_jobs(Pass& pass)
{
    pass.job_count = 0;
    for (uint32_t c = 0; c < pass.commands.size(); ++c) {
        const DrawCommand& command = pass.commands[c];
        const bool is_clear = command.clear != UINT32_MAX;
        const uint32_t total = is_clear ? 1 : primitive_count(command.topology, command.vertex_count);
        for (uint32_t first = 0; first < total; first += JOB_PRIMITIVES) {
            SetupJob& job = next_job(pass);
            job.command = c;
            job.first = first;
            job.count = std::min(JOB_PRIMITIVES, total - first);
        }
    }
}

void run_setup_job(Pass& pass, uint32_t index)
{
    SetupJob& job = pass.jobs[index];
    const DrawCommand& command = pass.commands[job.command];
    if (command.clear != UINT32_MAX) {
        job.prims.push_back(pass.clears[command.clear]);
    } else {
        const DrawState& draw = pass.draws[command.draw];
        Recorder r { job, draw, command.draw, draw.program->varying_count };
        const VertexOutput* vertices = pass.vertices.data() + command.first_vertex;
        for (uint32_t i = job.first; i < job.first + job.count; ++i)
            assemble(r, command.topology, vertices, i);
    }
    for (Prim& prim : job.prims)
        prim.planes = job.planes.data() + prim.plane_offset;
}

void bin_tile_row(Pass& pass, uint32_t row)
{
    const int32_t top = static_cast<int32_t>(row) * TILE_SIZE;
    const int32_t bottom = top + TILE_SIZE;
    const uint32_t row_start = row * static_cast<uint32_t>(pass.tiles_x);
    for (uint32_t j = 0; j < pass.job_count; ++j) {
        for (const Prim& prim : pass.jobs[j].prims) {
            if (prim.y0 >= bottom || prim.y1 <= top)
                continue;
            const int32_t tx0 = prim.x0 / TILE_SIZE;
            const int32_t tx1 = (prim.x1 - 1) / TILE_SIZE;
            // A triangle's box may reach tiles its edges miss.
            const bool may_miss = prim.kind == PrimKind::Triangle && (tx1 > tx0 || prim.y0 < top || prim.y1 > bottom);
            for (int32_t tx = tx0; tx <= tx1; ++tx) {
                if (may_miss) {
                    const int32_t x0 = std::max(prim.x0, tx * TILE_SIZE);
                    const int32_t x1 = std::min(prim.x1, (tx + 1) * TILE_SIZE);
                    if (!triangle_touches(prim.tri, x0, std::max(prim.y0, top), x1, std::min(prim.y1, bottom)))
                        continue;
                }
                pass.tile_prims[row_start + static_cast<uint32_t>(tx)].push_back(&prim);
            }
        }
    }
}

}
